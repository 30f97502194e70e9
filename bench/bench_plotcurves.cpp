// SPDX-License-Identifier: MIT
// One update of a Cartesian plane curve over the default viewport, as the 2D plotter asks for it,
// beside the engine's own share: the same number of evaluations of the formula alone, one point
// at a time and in bulk calls; the same for a parametric curve. An update against its bulk
// evaluations (sine against sineBulkEvaluations, and so on) is the cost of the sampler itself.
// The counter "allocations" is the number of operator new calls per update: sampling reuses its
// value objects and reserved lists, so it must not grow with the resolution.

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>

#include <benchmark/benchmark.h>

#include <QScopedPointer>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}


using namespace Zorvan;

namespace {

const QRectF Viewport(-10, 10, 20, -20);

// The plane curve of the formula, or null (and the benchmark skipped) when it is none.
FunctionGraph* planeCurve(benchmark::State& state, const char* formula)
{
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(Expression(QString::fromLatin1(formula)), Space2D, {});
    FunctionGraph* item = builder.create(Qt::red, QStringLiteral("f"));
    if (!item)
        state.SkipWithError("formula not recognised");
    return item;
}

// The lambda, simplified, over the one parameter t.
void setLambda(Analyzer& analyzer, const QString& lambda, Cn* t)
{
    analyzer.setExpression(Expression(lambda));
    analyzer.simplify();
    analyzer.setStack({ t });
}

void updateCurve(benchmark::State& state, const char* formula)
{
    QScopedPointer<FunctionGraph> item(planeCurve(state, formula));
    if (!item)
        return;
    auto* curve = static_cast<PlaneCurve*>(item.data());
    curve->setResolution(int(state.range(0)));

    // Alternating between two viewports defeats the check that skips an unchanged range.
    const QRectF shifted = Viewport.translated(1e-3, 0);
    bool flip = false;
    const long allocationsBefore = allocations;
    for (auto _ : state) {
        curve->update(flip ? shifted : Viewport);
        flip = !flip;
        benchmark::DoNotOptimize(curve->points().constData());
    }
    state.counters["allocations"] = double(allocations - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["points"] = double(curve->points().size());
    state.counters["jumps"] = double(curve->jumps().size());
}

// The evaluations of one update at the same x values, without the curve around them.
void evaluations(benchmark::State& state, const char* formula)
{
    Analyzer analyzer;
    Cn x(0.0);
    setLambda(analyzer, QStringLiteral("x->") + QString::fromLatin1(formula), &x);
    const int samples = int(state.range(0));
    const double step = Viewport.width() / samples;
    double sum = 0;
    for (auto _ : state) {
        int count = 0;
        for (double t = Viewport.left(); t < Viewport.right() - step && count <= samples; t += step, ++count) {
            x.setValue(t);
            sum += analyzer.calculateLambda().toReal().value();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same values in bulk calls of 1024 points, as the sampler makes them (with the formats
// it asks for), the x values computed beforehand.
void bulkEvaluations(benchmark::State& state, const char* formula)
{
    Analyzer analyzer;
    Cn x(0.0);
    setLambda(analyzer, QStringLiteral("x->") + QString::fromLatin1(formula), &x);
    const int samples = int(state.range(0));
    const double step = Viewport.width() / samples;
    std::vector<double> ts;
    int count = 0;
    for (double t = Viewport.left(); t < Viewport.right() - step && count <= samples; t += step, ++count)
        ts.push_back(t);
    std::vector<double> values(ts.size());
    std::vector<Cn::ValueFormat> formats(ts.size());
    for (auto _ : state) {
        for (size_t start = 0; start < ts.size(); start += 1024) {
            const double* arguments[1] = { ts.data() + start };
            const int n = int(std::min<size_t>(1024, ts.size() - start));
            analyzer.calculateLambdaBulk(arguments, 1, n, values.data() + start, nullptr,
                                         formats.data() + start);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One update of a parametric plane curve: ten steps of t per unit of resolution, over
// +-5 * 3.1415 whatever the viewport; at the resolution of 500, 5000 steps.
const char* const Circle = "t->vector{cos(t), sin(t)}";
const double Reach = 5 * 3.1415;
const int ParametricSamples = 5000;

void updateParametric(benchmark::State& state)
{
    QScopedPointer<FunctionGraph> item(planeCurve(state, Circle));
    if (!item)
        return;
    auto* curve = static_cast<PlaneCurve*>(item.data());
    curve->setResolution(ParametricSamples / 10);
    const long allocationsBefore = allocations;
    for (auto _ : state) {
        curve->update(Viewport);
        benchmark::DoNotOptimize(curve->points().constData());
    }
    state.counters["allocations"] = double(allocations - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * ParametricSamples);
    state.counters["points"] = double(curve->points().size());
}

// Its evaluations one point at a time, with the two components read as the sampler reads them.
void parametricEvaluations(benchmark::State& state)
{
    Analyzer analyzer;
    Cn t(0.0);
    setLambda(analyzer, QString::fromLatin1(Circle), &t);
    const double step = 2 * Reach / ParametricSamples;
    double sum = 0;
    for (auto _ : state) {
        for (double s = -Reach; s < Reach; s += step) {
            t.setValue(s);
            const Expression& r = analyzer.calculateLambda();
            sum += r.elementAt(0).toReal().value() + r.elementAt(1).toReal().value();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * ParametricSamples);
}

// And in bulk calls of 1024 points.
void parametricBulkEvaluations(benchmark::State& state)
{
    Analyzer analyzer;
    Cn t(0.0);
    setLambda(analyzer, QString::fromLatin1(Circle), &t);
    const double step = 2 * Reach / ParametricSamples;
    std::vector<double> ts;
    for (double s = -Reach; s < Reach; s += step)
        ts.push_back(s);
    std::vector<double> xs(ts.size()), ys(ts.size());
    for (auto _ : state) {
        for (size_t start = 0; start < ts.size(); start += 1024) {
            const double* arguments[1] = { ts.data() + start };
            double* results[2] = { xs.data() + start, ys.data() + start };
            const int n = int(std::min<size_t>(1024, ts.size() - start));
            analyzer.calculateLambdaBulk(arguments, 1, n, 2, results);
        }
        benchmark::DoNotOptimize(xs.data());
    }
    state.SetItemsProcessed(state.iterations() * ParametricSamples);
}

// One update of a polar curve over the default viewport at the resolution of 500: the angles
// -16 pi .. 16 pi in steps of 20 / (16 pi^2), 795 of them.
const char* const Rose = "q->3*sin(q/0.142)";
const double PolarReach = 16 * 3.14159265358979323846;
const int PolarSteps = int(std::ceil(2 * PolarReach / (20 / (16 * 9.869604401089358))));

void updatePolar(benchmark::State& state)
{
    QScopedPointer<FunctionGraph> item(planeCurve(state, Rose));
    if (!item)
        return;
    auto* curve = static_cast<PlaneCurve*>(item.data());
    curve->setResolution(500);
    const long allocationsBefore = allocations;
    for (auto _ : state) {
        curve->update(Viewport);
        benchmark::DoNotOptimize(curve->points().constData());
    }
    state.counters["allocations"] = double(allocations - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * (PolarSteps + 1));
    state.counters["points"] = double(curve->points().size());
}

// Its radii at the same angles in bulk calls of 1024.
void polarBulkEvaluations(benchmark::State& state)
{
    Analyzer analyzer;
    Cn q(0.0);
    setLambda(analyzer, QString::fromLatin1(Rose), &q);
    std::vector<double> angles;
    for (int k = 0; k <= PolarSteps; ++k)
        angles.push_back(-PolarReach + 2 * PolarReach * (double(k) / PolarSteps));
    std::vector<double> radii(angles.size());
    for (auto _ : state) {
        for (size_t start = 0; start < angles.size(); start += 1024) {
            const double* arguments[1] = { angles.data() + start };
            const int n = int(std::min<size_t>(1024, angles.size() - start));
            analyzer.calculateLambdaBulk(arguments, 1, n, radii.data() + start);
        }
        benchmark::DoNotOptimize(radii.data());
    }
    state.SetItemsProcessed(state.iterations() * (PolarSteps + 1));
}

void sine(benchmark::State& state) { updateCurve(state, "sin(x)"); }
void sineEvaluations(benchmark::State& state) { evaluations(state, "sin(x)"); }
void sineBulkEvaluations(benchmark::State& state) { bulkEvaluations(state, "sin(x)"); }
void reciprocal(benchmark::State& state) { updateCurve(state, "1/x"); }
void reciprocalBulkEvaluations(benchmark::State& state) { bulkEvaluations(state, "1/x"); }
// A pole in a formula that costs many times 1/x a point in bulk: its bisections must not cost
// more than one point at a time would.
const char* const CostlyPole =
    "1/x + sin(x)*cos(2*x)*sin(3*x)*cos(4*x)*sin(5*x)*cos(6*x)*sin(7*x)*cos(8*x)";
void costlyPole(benchmark::State& state) { updateCurve(state, CostlyPole); }
void costlyPoleBulkEvaluations(benchmark::State& state) { bulkEvaluations(state, CostlyPole); }
void steps(benchmark::State& state) { updateCurve(state, "floor(x)"); }
void stepsBulkEvaluations(benchmark::State& state) { bulkEvaluations(state, "floor(x)"); }

} // namespace

BENCHMARK(sine)->Arg(500)->Arg(5000);
BENCHMARK(sineEvaluations)->Arg(500)->Arg(5000);
BENCHMARK(sineBulkEvaluations)->Arg(500)->Arg(5000);
BENCHMARK(reciprocal)->Arg(500)->Arg(5000);
BENCHMARK(reciprocalBulkEvaluations)->Arg(500)->Arg(5000);
BENCHMARK(steps)->Arg(500)->Arg(5000);
BENCHMARK(costlyPole)->Arg(500)->Arg(5000);
BENCHMARK(costlyPoleBulkEvaluations)->Arg(500)->Arg(5000);
BENCHMARK(stepsBulkEvaluations)->Arg(500)->Arg(5000);
BENCHMARK(updateParametric)->Name("parametricCircle")->Arg(5000);
BENCHMARK(parametricEvaluations)->Arg(5000);
BENCHMARK(parametricBulkEvaluations)->Arg(5000);
BENCHMARK(updatePolar)->Name("polarRose");
BENCHMARK(polarBulkEvaluations);

BENCHMARK_MAIN();
