// SPDX-License-Identifier: MIT
// Implicit curves: one update of the circle, the quartic and the lemniscate over the default
// window, by the interval search of the backends against the search it replaced (seeds on a
// unit grid, subdivision of cells whose corners differ, one evaluation per point through the
// engine). contourpy_compare.py times contourpy on the same formulas at the same cell size.

#include "previouscontoursearch.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>

#include <benchmark/benchmark.h>

using namespace Zorvan;

namespace {

const char* const Formulas[] = {"x^2+y^2-4", "y^2*(y^2-10)-x^2*(x^2-9)", "(x^2+y^2)^2-8*(x^2-y^2)"};
const QRectF Window(-10, -10, 20, 20);

// The former backend's field: the lambda at one point per call.
class PreviousField : public PreviousContourSearch
{
public:
    explicit PreviousField(const char* formula)
    {
        analyzer.setExpression(Expression(QStringLiteral("(x, y) -> ") + QString::fromLatin1(formula)));
        analyzer.simplify();
        analyzer.setStack({&x, &y});
    }
    double valueAt(double px, double py) override
    {
        x.setValue(px);
        y.setValue(py);
        const Expression& r = analyzer.calculateLambda();
        return r.isReal() ? r.toReal().value() : 0;
    }

private:
    Analyzer analyzer;
    Cn x, y;
};

void previousSearch(benchmark::State& state, int which)
{
    PreviousField field(Formulas[which]);
    for (auto _ : state) {
        field.setRegion(Window.left(), Window.right(), Window.top(), Window.bottom());
        field.buildSegments();
        benchmark::DoNotOptimize(field.segments.constData());
    }
    state.counters["segments"] = double(field.segments.size());
}

void intervalSearch(benchmark::State& state, int which)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(
        Expression(QString::fromLatin1(Formulas[which])), Space2D, {});
    std::unique_ptr<PlaneCurve> curve(static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c"))));
    for (auto _ : state) {
        curve->update(Window);
        benchmark::DoNotOptimize(curve->points().constData());
    }
    state.counters["segments"] = double(curve->points().size() / 2);
}

} // namespace

BENCHMARK_CAPTURE(previousSearch, circle, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(intervalSearch, circle, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(previousSearch, quartic, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(intervalSearch, quartic, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(previousSearch, lemniscate, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(intervalSearch, lemniscate, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
