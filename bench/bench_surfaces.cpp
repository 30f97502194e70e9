// One implicit-surface update on the 64³ grid, and its two halves apart: sampling the formula
// (262,144 evaluations through the engine) and extracting the mesh from precomputed samples,
// on one thread at 64³ and 128³ (bench/compare_extraction.py runs these beside other
// extractors). Counters: vertices and triangles of the mesh, bytes the extractor holds per grid
// point.

#include "marchingcubes.h"
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>

#include <benchmark/benchmark.h>

#include <QScopedPointer>
#include <QVector>

#include <cmath>

using namespace Zorvan;

namespace {

const char* const Sphere = "x^2+y^2+z^2-16";
const char* const Gyroid = "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)";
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

// The engine's share of an update: the formula evaluated at every grid point.
void sample(benchmark::State& state, const char* formula)
{
    Analyzer analyzer;
    Expression lambda(QStringLiteral("(x,y,z)->") + QString::fromLatin1(formula));
    analyzer.setExpression(lambda);
    analyzer.simplify();
    Cn x(0.0), y(0.0), z(0.0);
    analyzer.setStack({ &x, &y, &z });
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
BENCHMARK_CAPTURE(sample, sphere, Sphere)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sample, gyroid, Gyroid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, sphere, sphere)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, torus, torus)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, gyroid, gyroid)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
