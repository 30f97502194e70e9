// SPDX-License-Identifier: MIT
// What an implicit-surface update holds at its peak beyond the mesh it leaves, per grid point:
// every allocation of the process is counted (malloc and friends are replaced by counting
// ones), and the update's peak of live bytes, less the live bytes before it and the bytes of
// the finished mesh (the vertices, normals and indexes the surface keeps), is divided by the
// points of the grid. Beside it the same from the kernel's peak resident set, which also sees
// thread stacks and what the allocator keeps. On the gyroid (a mesh of 0.04 vertices a point)
// and on sin(10x)*sin(10y)*sin(10z) (0.44 vertices a point), at 256³ and 512³, on every core
// unless --threads=N.
//
//     build/bench/bench_surfacememory [--benchmark_repetitions=3] [--threads=N]

#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/expression.h>

#include <benchmark/benchmark.h>

#include <QScopedPointer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<long long> live { 0 }, peak { 0 };

void counted(long long bytes)
{
    const long long now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

void* noted(void* p)
{
    if (p)
        counted(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void forget(void* p)
{
    if (p)
        counted(-static_cast<long long>(malloc_usable_size(p)));
}

} // namespace

extern "C" {
void* malloc(size_t size) { return noted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return noted(__libc_calloc(count, size)); }
void free(void* p)
{
    forget(p);
    __libc_free(p);
}
void* realloc(void* p, size_t size)
{
    const long long before = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, size);
    if (q || size == 0)
        counted((q ? static_cast<long long>(malloc_usable_size(q)) : 0) - before);
    return q;
}
void* memalign(size_t alignment, size_t size) { return noted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return noted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = noted(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) { return noted(__libc_memalign(4096, size)); }
void* pvalloc(size_t size) { return noted(__libc_memalign(4096, (size + 4095) & ~size_t(4095))); }
}

namespace {

using namespace Zorvan;

const char* const Gyroid = "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)";
const char* const Sines = "sin(10x)*sin(10y)*sin(10z)";

long long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length + 1);
    return -1;
}

// Resets the kernel's peak resident set to the present one.
bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

void updateMemory(benchmark::State& state, const char* formula)
{
    const int n = int(state.range(0));
    const double points = double(n) * n * n;
    double beyond = 0, left = 0, mesh = 0, residentBeyond = 0, vertices = 0;
    for (auto _ : state) {
        const PlotBuilder builder =
            PlotsFactory::self()->requestPlot(Expression(QString::fromLatin1(formula)), Space3D, {});
        QScopedPointer<FunctionGraph> item(builder.create(Qt::red, QStringLiteral("f")));
        auto* surface = static_cast<Surface*>(item.data());
        surface->setGridResolution(n);
        malloc_trim(0);
        const long long before = live.load();
        peak.store(before);
        const long long residentBefore = statusKilobytes("VmRSS:");
        const bool resident = resetPeakResident();
        surface->update(QVector3D(), QVector3D());
        const long long highest = peak.load();
        const long long residentPeak = statusKilobytes("VmHWM:");
        const int count = surface->vertices().size();
        const double meshBytes = 2.0 * count * sizeof(QVector3D)
            + double(surface->indexes().size()) * sizeof(unsigned);
        beyond = (double(highest - before) - meshBytes) / points;
        left = (double(live.load() - before) - meshBytes) / points;
        mesh = meshBytes / points;
        residentBeyond = resident ? (double(residentPeak - residentBefore) * 1024 - meshBytes) / points : -1;
        vertices = count;
    }
    state.counters["beyondMeshPerPoint"] = beyond;
    state.counters["residentBeyondMeshPerPoint"] = residentBeyond;
    state.counters["meshPerPoint"] = mesh;
    state.counters["keptPerPoint"] = left;
    state.counters["vertices"] = vertices;
}

} // namespace

BENCHMARK_CAPTURE(updateMemory, gyroid, Gyroid)->Arg(256)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateMemory, sin10, Sines)->Arg(256)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    for (int a = 1; a < argc; ++a)
        if (std::strncmp(argv[a], "--threads=", 10) == 0)
            Surface::setMaximumWorkerThreads(std::atoi(argv[a] + 10));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
