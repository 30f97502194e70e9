// One update of a Cartesian plane curve over the default viewport, as the 2D plotter asks for it.

#include "planecurve.h"
#include "plotsfactory.h"

#include <benchmark/benchmark.h>

#include <QScopedPointer>


using namespace Zorvan;

namespace {

const QRectF Viewport(-10, 10, 20, -20);

void updateCurve(benchmark::State& state, const char* formula)
{
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(Expression(QString::fromLatin1(formula)), Space2D, {});
    QScopedPointer<FunctionGraph> item(builder.create(Qt::red, QStringLiteral("f")));
    if (!item) {
        state.SkipWithError("formula not recognised");
        return;
    }
    auto* curve = static_cast<PlaneCurve*>(item.data());
    curve->setResolution(int(state.range(0)));

    // Alternating between two viewports defeats the check that skips an unchanged range.
    const QRectF shifted = Viewport.translated(1e-3, 0);
    bool flip = false;
    for (auto _ : state) {
        curve->update(flip ? shifted : Viewport);
        flip = !flip;
        benchmark::DoNotOptimize(curve->points().constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["points"] = double(curve->points().size());
    state.counters["jumps"] = double(curve->jumps().size());
}

void sine(benchmark::State& state) { updateCurve(state, "sin(x)"); }
void reciprocal(benchmark::State& state) { updateCurve(state, "1/x"); }
void steps(benchmark::State& state) { updateCurve(state, "floor(x)"); }

} // namespace

BENCHMARK(sine)->Arg(500)->Arg(5000);
BENCHMARK(reciprocal)->Arg(500)->Arg(5000);
BENCHMARK(steps)->Arg(500)->Arg(5000);

BENCHMARK_MAIN();
