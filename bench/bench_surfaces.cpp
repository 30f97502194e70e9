// SPDX-License-Identifier: MIT
// One implicit-surface update on the 64³ grid, and its two halves apart: sampling the formula
// (262,144 evaluations through the engine, one point at a time, row by row in bulk, and the
// grid or a layer of it a call, beside the formula in C++) and extracting the mesh from precomputed samples, on one thread at 64³
// and 128³ (bench/compare_extraction.py runs these beside other extractors). Counters:
// vertices and triangles of the mesh, bytes the extractor holds per grid point, nanoseconds
// per grid point of the sampling. The C++ baselines are loops the compiler inlines and
// vectorises, plain and with the row-constant terms hoisted. Thread scaling: the whole gyroid
// update and its extraction alone at 256³ on 1 to 12 threads, and the update at 512³ on every
// core (bench/compare_extraction.py runs the one-thread update beside numpy and flying edges):
//
//     build/bench/bench_surfaces --benchmark_filter='Threads' --benchmark_repetitions=5

#include "marchingcubes.h"
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>

#include "baseline.h"

#include <benchmark/benchmark.h>

#include <QScopedPointer>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zorvan;

namespace {

const char* const Sphere = "x^2+y^2+z^2-16";
const char* const Gyroid = "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)";
const char* const Torus = "(sqrt(x^2+y^2)-3)^2+z^2-1";
// A field with a pole on the sphere r = 2, whose sign changes there are no crossings.
const char* const Pole = "1/(x^2+y^2+z^2-4)-1";
const int Samples = 64;
const double Low = -6;
const double Step = 12.0 / Samples;

double sphere(double x, double y, double z) { return x * x + y * y + z * z - 16; }

double torus(double x, double y, double z)
{
    const double d = std::sqrt(x * x + y * y) - 3;
    return d * d + z * z - 1;
}

double gyroid(double x, double y, double z)
{
    return std::sin(x) * std::cos(y) + std::sin(y) * std::cos(z) + std::sin(z) * std::cos(x);
}

// Replays samples computed once, so that only the extraction is timed.
class Precomputed : public MarchingCubes
{
public:
    Precomputed(double (*f)(double, double, double), int n) : m_n(n), m_step(-2 * Low / n)
    {
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    m_values.append(f(Low + i * m_step, Low + j * m_step, Low + k * m_step));
    }
    double valueAt(double x, double y, double z) override
    {
        const int i = int(std::lround((x - Low) / m_step));
        const int j = int(std::lround((y - Low) / m_step));
        const int k = int(std::lround((z - Low) / m_step));
        return m_values[i + (j + k * m_n) * m_n];
    }

private:
    QVector<double> m_values;
    int m_n;
    double m_step;
};

void update(benchmark::State& state, const char* formula)
{
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(Expression(QString::fromLatin1(formula)), Space3D, {});
    QScopedPointer<FunctionGraph> item(builder.create(Qt::red, QStringLiteral("f")));
    if (!item) {
        state.SkipWithError("formula not recognised");
        return;
    }
    auto* surface = static_cast<Surface*>(item.data());
    surface->setGridResolution(int(state.range(0)));
    for (auto _ : state)
        surface->update(QVector3D(), QVector3D());
    state.counters["vertices"] = surface->vertices().size();
    state.counters["triangles"] = surface->indexes().size() / 3;
}

// Nanoseconds per grid point of a sampling run.
void countPoints(benchmark::State& state, int n = Samples)
{
    state.counters["nsPerPoint"] = benchmark::Counter(double(state.iterations()) * n * n * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The formula as a lambda of x, y and z, simplified, over the three values.
void setLambda(Analyzer& analyzer, const char* formula, Cn* x, Cn* y, Cn* z)
{
    analyzer.setExpression(Expression(QStringLiteral("(x,y,z)->") + QString::fromLatin1(formula)));
    analyzer.simplify();
    analyzer.setStack({ x, y, z });
}

// The formula evaluated at every grid point, one point at a time.
void sample(benchmark::State& state, const char* formula)
{
    Analyzer analyzer;
    Cn x(0.0), y(0.0), z(0.0);
    setLambda(analyzer, formula, &x, &y, &z);
    double sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < Samples; ++k) {
            z.setValue(Low + k * Step);
            for (int j = 0; j < Samples; ++j) {
                y.setValue(Low + j * Step);
                for (int i = 0; i < Samples; ++i) {
                    x.setValue(Low + i * Step);
                    sum += analyzer.calculateLambda().toReal().value();
                }
            }
        }
    }
    benchmark::DoNotOptimize(sum);
}

// The engine's share as an update takes it: the grid row by row through the bulk evaluation,
// y and z the same along each row; beside it the C++ formula over the same grid.
void sampleRows(benchmark::State& state, const char* formula)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    Analyzer analyzer;
    Cn x(0.0), y(0.0), z(0.0);
    setLambda(analyzer, formula, &x, &y, &z);
    std::vector<double> xs(n), ys(n), zs(n), out(n);
    for (int i = 0; i < n; ++i)
        xs[size_t(i)] = Low + i * step;
    const double* rows[3] = { xs.data(), ys.data(), zs.data() };
    double sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            std::fill(zs.begin(), zs.end(), Low + k * step);
            for (int j = 0; j < n; ++j) {
                std::fill(ys.begin(), ys.end(), Low + j * step);
                analyzer.calculateLambdaBulk(rows, 3, n, out.data());
                sum += out[0];
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    countPoints(state, n);
}

// The whole grid in one call of the grid evaluation, into an array of n³ values as the hoisted
// C++ loops write it.
void sampleGrid(benchmark::State& state, const char* formula)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    Analyzer analyzer;
    Cn x(0.0), y(0.0), z(0.0);
    setLambda(analyzer, formula, &x, &y, &z);
    std::vector<double> values(n), out(size_t(n) * n * n);
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = Low + i * step;
    const Analyzer::GridAxis axes[3] = { { 0, values.data(), n }, { 1, values.data(), n }, { 2, values.data(), n } };
    for (auto _ : state) {
        analyzer.calculateLambdaGrid(axes, 3, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPoints(state, n);
}

// The grid one layer of constant z a call, as a sampler of slabs of layers would ask for it.
void sampleLayers(benchmark::State& state, const char* formula)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    Analyzer analyzer;
    Cn x(0.0), y(0.0), z(0.0);
    setLambda(analyzer, formula, &x, &y, &z);
    std::vector<double> values(n), out(size_t(n) * n * n);
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = Low + i * step;
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            const Analyzer::GridAxis axes[3] = { { 0, values.data(), n }, { 1, values.data(), n },
                                                 { 2, values.data() + k, 1 } };
            analyzer.calculateLambdaGrid(axes, 3, out.data() + size_t(k) * n * n);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPoints(state, n);
}

// The C++ formula over the same grid, in a loop the compiler sees whole (F is inlined).
template <double (*F)(double, double, double)>
ZORVAN_BASELINE_TARGET void sampleNative(benchmark::State& state)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    std::vector<double> out(size_t(n) * n * n);
    for (auto _ : state) {
        size_t at = 0;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    out[at++] = F(Low + i * step, Low + j * step, Low + k * step);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPoints(state, n);
}

// The limit of a sampler: the same formulas and bits as sampleNative, with every term that
// depends on x alone computed once for the grid and every term constant along a row once per
// row, and the rest in a loop that vectorises.
ZORVAN_BASELINE_TARGET void sampleHoistedSphere(benchmark::State& state)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    std::vector<double> out(size_t(n) * n * n), xx(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const double x = Low + i * step;
            xx[size_t(i)] = x * x;
        }
        double* o = out.data();
        for (int k = 0; k < n; ++k) {
            const double z = Low + k * step;
            const double zz = z * z;
            for (int j = 0; j < n; ++j, o += n) {
                const double y = Low + j * step;
                const double yy = y * y;
                for (int i = 0; i < n; ++i)
                    o[i] = xx[size_t(i)] + yy + zz - 16;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPoints(state, n);
}

ZORVAN_BASELINE_TARGET void sampleHoistedTorus(benchmark::State& state)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    std::vector<double> out(size_t(n) * n * n), xx(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const double x = Low + i * step;
            xx[size_t(i)] = x * x;
        }
        double* o = out.data();
        for (int k = 0; k < n; ++k) {
            const double z = Low + k * step;
            const double zz = z * z;
            for (int j = 0; j < n; ++j, o += n) {
                const double y = Low + j * step;
                const double yy = y * y;
                for (int i = 0; i < n; ++i) {
                    const double d = std::sqrt(xx[size_t(i)] + yy) - 3;
                    o[i] = d * d + zz - 1;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPoints(state, n);
}

ZORVAN_BASELINE_TARGET void sampleHoistedGyroid(benchmark::State& state)
{
    const int n = int(state.range(0));
    const double step = 12.0 / n;
    std::vector<double> out(size_t(n) * n * n), sx(n), cx(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const double x = Low + i * step;
            sx[size_t(i)] = std::sin(x);
            cx[size_t(i)] = std::cos(x);
        }
        double* o = out.data();
        for (int k = 0; k < n; ++k) {
            const double z = Low + k * step;
            const double sz = std::sin(z), cz = std::cos(z);
            for (int j = 0; j < n; ++j, o += n) {
                const double y = Low + j * step;
                const double cy = std::cos(y), sycz = std::sin(y) * cz;
                for (int i = 0; i < n; ++i)
                    o[i] = sx[size_t(i)] * cy + sycz + sz * cx[size_t(i)];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPoints(state, n);
}

// The whole update (sampling through the engine and extraction) on range(1) threads, 0 for
// every core.
void updateThreads(benchmark::State& state, const char* formula)
{
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(Expression(QString::fromLatin1(formula)), Space3D, {});
    QScopedPointer<FunctionGraph> item(builder.create(Qt::red, QStringLiteral("f")));
    auto* surface = static_cast<Surface*>(item.data());
    surface->setGridResolution(int(state.range(0)));
    Surface::setMaximumWorkerThreads(int(state.range(1)));
    for (auto _ : state)
        surface->update(QVector3D(), QVector3D());
    Surface::setMaximumWorkerThreads(0);
    state.counters["vertices"] = surface->vertices().size();
}

// The extraction alone from samples taken once, on range(1) threads.
void extractThreads(benchmark::State& state, double (*f)(double, double, double))
{
    const int n = int(state.range(0));
    Precomputed mc(f, n);
    mc.setMaximumThreads(int(state.range(1)));
    mc.setRegion(Low, -Low, Low, -Low, Low, -Low, n);
    mc.sampleGrid();
    for (auto _ : state)
        mc.extractSurface();
    state.counters["vertices"] = mc.vertexCount();
}

void threadCounts(benchmark::internal::Benchmark* b)
{
    for (int threads : { 1, 2, 4, 6, 8, 10, 12 })
        b->Args({ 256, threads });
    b->ArgNames({ "n", "threads" });
}

void extract(benchmark::State& state, double (*f)(double, double, double))
{
    const int n = int(state.range(0));
    Precomputed mc(f, n);
    mc.setMaximumThreads(1);
    mc.setRegion(Low, -Low, Low, -Low, Low, -Low, n);
    mc.sampleGrid();
    for (auto _ : state)
        mc.extractSurface();
    state.counters["vertices"] = mc.vertexCount();
    state.counters["triangles"] = mc.triangleCount();
    state.counters["bytesPerPoint"] = double(mc.bytesHeld()) / (double(n) * n * n);
}

} // namespace

// 64: the default grid, on one core; 256: a fine grid, sampled and extracted on all cores.
BENCHMARK_CAPTURE(update, sphere, Sphere)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(update, gyroid, Gyroid)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(update, pole, Pole)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sample, sphere, Sphere)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sample, gyroid, Gyroid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleRows, sphere, Sphere)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleRows, torus, Torus)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleRows, gyroid, Gyroid)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleGrid, sphere, Sphere)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleGrid, torus, Torus)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleGrid, gyroid, Gyroid)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleLayers, sphere, Sphere)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleLayers, torus, Torus)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sampleLayers, gyroid, Gyroid)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(sampleNative, sphere)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(sampleNative, torus)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(sampleNative, gyroid)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleHoistedSphere)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleHoistedTorus)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleHoistedGyroid)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, sphere, sphere)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, torus, torus)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, gyroid, gyroid)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(updateThreads, gyroid, Gyroid)->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(extractThreads, gyroid, gyroid)->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(updateThreads, gyroid, Gyroid)->Args({ 512, 0 })->ArgNames({ "n", "threads" })->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
