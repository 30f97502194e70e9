// SPDX-License-Identifier: MIT
// One update of each polar, parametric and implicit example over the default viewport, as the
// 2D and 3D plotters ask for it, plus implicit updates over viewports where the formula has no
// zero. The contour search is also timed on its own (compiled in, as it is not exported) with
// the engine's evaluation and with the same field written in C++, and counts its evaluations.

#include "marchingsquares.h"

#include <Zorvan/analyzer.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/spacecurve.h>

#include <benchmark/benchmark.h>

#include <QScopedPointer>

#include <functional>

using namespace Zorvan;

namespace {

// The default viewport (-10..10 on both axes), upright as the plotter passes it to the curves.
const QRectF Viewport(-10, -10, 20, 20);

// The caller owns the returned graph; both users hold it in a QScopedPointer, so it is freed when
// the benchmark function returns.
FunctionGraph* create(const char* formula, Dimension dimension)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(
        Expression(QString::fromLatin1(formula)), dimension, {});
    return builder.create(Qt::red, QStringLiteral("f"));
}

// The graph is built once, before the timed loop, so parsing and plot lookup stay out of the
// measurement and only update() counts.
void planeUpdate(benchmark::State& state, const char* formula, QRectF viewport)
{
    QScopedPointer<FunctionGraph> item(create(formula, Space2D));
    auto* curve = dynamic_cast<PlaneCurve*>(item.data());
    // A formula matched to another kind of graph makes the cast null, which has to be tested
    // before isCorrect(). Either failure marks the run as an error instead of timing nothing.
    if (!curve || !curve->isCorrect()) {
        state.SkipWithError("formula not recognised");
        return;
    }
    for (auto _ : state) {
        curve->update(viewport);
        benchmark::DoNotOptimize(curve->points().constData());
    }
    // Read after the loop, so it gives the points left by the last update, not a sum over
    // iterations.
    state.counters["points"] = double(curve->points().size());
}

void spaceUpdate(benchmark::State& state, const char* formula)
{
    QScopedPointer<FunctionGraph> item(create(formula, Space3D));
    auto* curve = dynamic_cast<SpaceCurve*>(item.data());
    if (!curve || !curve->isCorrect()) {
        state.SkipWithError("formula not recognised");
        return;
    }
    for (auto _ : state) {
        // Both arguments are zero vectors: unlike the plane curves, the space curve is timed with
        // no viewport of its own.
        curve->update(QVector3D(), QVector3D());
        benchmark::DoNotOptimize(curve->points().constData());
    }
    state.counters["points"] = double(curve->points().size());
}

// The contour search alone over a field that the engine evaluates.
class EngineField : public MarchingSquares
{
public:
    explicit EngineField(const char* lambda)
    {
        analyzer.setExpression(Expression(QString::fromLatin1(lambda)));
        // The stack holds the addresses of x and y in the order of the lambda's parameters, so
        // valueAt() only has to change their values. A copied or moved field would still point at
        // the old object's members.
        analyzer.setStack({&x, &y});
    }
    bool isCorrect() const { return analyzer.isCorrect(); }
    double valueAt(double px, double py) override
    {
        x.setValue(px);
        y.setValue(py);
        return analyzer.calculateLambda().toReal().value();
    }

private:
    Analyzer analyzer;
    Cn x, y;
};

// The same search with the evaluation replaced by a C++ call, so the difference from EngineField
// is the cost of evaluating. The std::function keeps an indirect call in each evaluation.
class NativeField : public MarchingSquares
{
public:
    explicit NativeField(std::function<double(double, double)> f) : f(std::move(f)) {}
    double valueAt(double x, double y) override { return f(x, y); }

private:
    std::function<double(double, double)> f;
};

void search(benchmark::State& state, MarchingSquares& field, QRectF viewport)
{
    for (auto _ : state) {
        // QRectF's top is the smaller y: for Viewport this passes -10, 10, -10, 10, so both ranges
        // ascend. The region is set again in each iteration, so its cost is part of the time.
        field.setRegion(viewport.left(), viewport.right(), viewport.top(), viewport.bottom());
        field.buildSegments();
        benchmark::DoNotOptimize(field.segments.constData());
    }
    const MarchingSquares::Statistics& s = field.statistics();
    state.counters["segments"] = double(field.segments.size());
    state.counters["evaluations"] = double(s.evaluations);
    state.counters["cells"] = double(s.boundedCells + s.leaves);
}

void engineSearch(benchmark::State& state, const char* lambda, QRectF viewport)
{
    EngineField field(lambda);
    if (!field.isCorrect()) {
        state.SkipWithError("lambda not accepted");
        return;
    }
    search(state, field, viewport);
}

void nativeSearch(benchmark::State& state, std::function<double(double, double)> f, QRectF viewport)
{
    NativeField field(std::move(f));
    search(state, field, viewport);
}

// These must stay the same formulas as the cubic and quartic lambda strings registered below, or
// the engine and native times no longer compare.
double cubic(double x, double y) { return x * x * x - y * y + 2; }
double quartic(double x, double y) { return y * y * (y * y - 10) - x * x * (x * x - 9); }

} // namespace

BENCHMARK_CAPTURE(planeUpdate, implicit_cubic, "x^3-y^2+2", Viewport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeUpdate, implicit_quartic, "y^2*(y^2-10)-x^2*(x^2-9)", Viewport)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeUpdate, implicit_polar, "r+p=0", Viewport)->Unit(benchmark::kMillisecond);
// The value is at least 1 everywhere, so there is no curve to find.
BENCHMARK_CAPTURE(planeUpdate, implicit_no_zero, "x^2+y^2+1", Viewport)->Unit(benchmark::kMillisecond);
// With x and y from 200 to 220, x^3 is at least 8000000 and y^2 at most 48400, so the formula
// stays far above zero in the whole viewport.
BENCHMARK_CAPTURE(planeUpdate, implicit_panned_out_of_view, "x^3-y^2+2", QRectF(200, 200, 20, 20))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeUpdate, polar, "q->3*sin(q/0.142)", Viewport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeUpdate, parametric_plane, "t->vector {t,t**2}", Viewport)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(spaceUpdate, parametric_space, "t->vector {t,t**2,t}")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(engineSearch, cubic, "(x,y)->x^3-y^2+2", Viewport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engineSearch, quartic, "(x,y)->y^2*(y^2-10)-x^2*(x^2-9)", Viewport)
    ->Unit(benchmark::kMillisecond);
// The first cubic is only the label in the benchmark's name; the second is the function passed as
// f.
BENCHMARK_CAPTURE(nativeSearch, cubic, cubic, Viewport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nativeSearch, quartic, quartic, Viewport)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
