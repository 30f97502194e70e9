// SPDX-License-Identifier: MIT
// Surface export of the gyroid's implicit surface as ASCII STL, binary STL and X3D, in bytes
// per second: the first export of a mesh (the printable mesh made) and those after it (the
// mesh kept), and the printable mesh alone on one to four threads and on all.
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter3des.h>
#include <ZorvanPlot/surface.h>

#include "coordinateformat.h"
#include "printablemesh.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

using namespace Zorvan;

namespace {

// The plotter works here without a window or a GL context: the overrides are empty, and the
// benchmark calls only updatePlots() and exportSurfaces() on it.
class ExportPlotter : public Plotter3DES
{
public:
    using Plotter3DES::Plotter3DES;
    int currentPlot() const override { return -1; }
    void modelChanged() override {}
    void renderGL() override {}
    QImage grabImage() override { return QImage(); }
};

const QString Gyroid = QStringLiteral("sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)");

// The gyroid in `model` on a grid of `grid` points a side; null, with the benchmark marked as
// failed, when the model did not make it a surface.
Surface* gyroidSurface(benchmark::State& state, PlotsModel& model, int grid)
{
    model.addFunction(Gyroid, Space3D, {});
    auto* surface = dynamic_cast<Surface*>(model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    if (!surface) {
        state.SkipWithError("no surface");
        return nullptr;
    }
    surface->setGridResolution(grid);
    return surface;
}

// Each export after the first takes the printable mesh kept from the one before, unless `cold`.
void exportGyroid(benchmark::State& state, const char* name, bool binary, int grid, bool cold = false)
{
    PlotsModel model;
    Surface* surface = gyroidSurface(state, model, grid);
    if (!surface)
        return;
    ExportPlotter plotter(&model);
    plotter.setBinaryStl(binary);
    plotter.updatePlots(QModelIndex(), 0, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(name));
    qint64 bytes = 0;
    for (auto _ : state) {
        if (cold)
            PrintableMesh::forgetKept();
        if (!plotter.exportSurfaces(path)) {
            state.SkipWithError("the export failed");
            return;
        }
        bytes += QFileInfo(path).size();
    }
    state.counters["triangles"] = surface->indexes().size() / 3;
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    state.SetBytesProcessed(bytes);
}

// The gyroid at 512 points per axis: a file of about a gigabyte, written only when asked for
// (ZORVAN_BENCH_LARGE=1).
void exportLargeGyroid(benchmark::State& state, const char* name, bool binary)
{
    if (qEnvironmentVariableIsEmpty("ZORVAN_BENCH_LARGE")) {
        state.SkipWithError("set ZORVAN_BENCH_LARGE=1 to write the files of the 512-point grid");
        return;
    }
    exportGyroid(state, name, binary, 512, true);
}

// The mesh the writers write (shared vertices, oriented pieces, unit normals), built alone: with
// every normal (the lit drawing), and with the face normals alone (what STL takes); at 512
// points per axis only when ZORVAN_BENCH_LARGE is set. The second argument is the most worker
// threads (0: one per core).
void printableGyroid(benchmark::State& state, PrintableMesh::Normals normals, int grid)
{
    if (grid > 64 && qEnvironmentVariableIsEmpty("ZORVAN_BENCH_LARGE")) {
        state.SkipWithError("set ZORVAN_BENCH_LARGE=1 to build the mesh of the 512-point grid");
        return;
    }
    PlotsModel model;
    Surface* surface = gyroidSurface(state, model, grid);
    if (!surface)
        return;
    surface->update(QVector3D(), QVector3D());
    Surface::setMaximumWorkerThreads(int(state.range(0)));
    for (auto _ : state) {
        PrintableMesh::forgetKept();
        benchmark::DoNotOptimize(PrintableMesh::fromSurface(*surface, PrintableMesh::FullPrecision, normals).triangleCount());
    }
    Surface::setMaximumWorkerThreads(0);
    state.counters["triangles"] = surface->indexes().size() / 3;
}

// The number formatting alone, side by side: the writers' own, the standard conversion and the
// C library's, on a million coordinates of a mesh's size.
std::vector<float> coordinates()
{
    // The fixed seed gives the three formatters the same numbers in every run, so their times can
    // be compared.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-4.f, 4.f);
    std::vector<float> values(1000000);
    for (float& v : values)
        v = value(random);
    return values;
}

void formatOwn(benchmark::State& state)
{
    const std::vector<float> values = coordinates();
    char text[32];
    for (auto _ : state)
        for (float v : values)
            benchmark::DoNotOptimize(formatCoordinate(double(v), text));
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

void formatToChars(benchmark::State& state)
{
    const std::vector<float> values = coordinates();
    char text[32];
    // General format with precision 6 gives the same six significant digits as "%.6g" below, but
    // writes no terminating null.
    for (auto _ : state)
        for (float v : values)
            benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, double(v), std::chars_format::general, 6));
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

void formatPrintf(benchmark::State& state)
{
    const std::vector<float> values = coordinates();
    char text[32];
    for (auto _ : state)
        for (float v : values)
            benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.6g", double(v)));
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

} // namespace

BENCHMARK(formatOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(formatToChars)->Unit(benchmark::kMillisecond);
BENCHMARK(formatPrintf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printableGyroid, allNormals, PrintableMesh::AllNormals, 64)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printableGyroid, faceNormals, PrintableMesh::FaceNormals, 64)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printableGyroid, faceNormals512, PrintableMesh::FaceNormals, 512)
    ->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(exportGyroid, stl, "gyroid.stl", false, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportGyroid, binaryStl, "gyroid.stl", true, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportGyroid, x3d, "gyroid.x3d", false, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportGyroid, stlKept, "gyroid.stl", false, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportGyroid, binaryStlKept, "gyroid.stl", true, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportGyroid, x3dKept, "gyroid.x3d", false, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargeGyroid, stl, "gyroid.stl", false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(exportLargeGyroid, binaryStl, "gyroid.stl", true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so the default must be set
    // before it. A value from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
