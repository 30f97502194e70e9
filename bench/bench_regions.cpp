// SPDX-License-Identifier: MIT
// Regions: one update of a region (the interval search of its cells and of its boundary) and
// one repaint of a 1000 x 800 picture of it, for the disc, the parabola's underside and the
// ring made of two comparisons.
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter2d.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

using namespace Zorvan;

namespace {

class BenchPlotter : public Plotter2D
{
public:
    BenchPlotter() : Plotter2D(QSizeF(1000, 800)), image(1000, 800, QImage::Format_ARGB32_Premultiplied) {}
    void forceRepaint() override {}
    void viewportChanged() override {}
    int currentFunction() const override { return -1; }
    void modelChanged() override {}
    void showGridChanged() override {}
    void paint()
    {
        image.fill(backgroundColor());
        drawFunctions(&image);
    }
    QImage image;
};

const char* const Regions[] = {"x^2+y^2<=9", "y<x^2", "x^2+y^2>=4 and x^2+y^2<=16"};
const QRectF Window(QPointF(-12.5, 10), QSizeF(25, -20));

void updateAndRepaint(benchmark::State& state, int which, bool update)
{
    PlotsModel model;
    model.addFunction(QString::fromLatin1(Regions[which]), Space2D, {});
    BenchPlotter plotter;
    plotter.setViewport(Window, false);
    plotter.setModel(&model);
    auto* curve = dynamic_cast<PlaneCurve*>(model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    const QRectF upright = Window.normalized();
    for (auto _ : state) {
        if (update)
            curve->update(upright);
        plotter.paint();
        benchmark::DoNotOptimize(plotter.image.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(updateAndRepaint, disc, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateAndRepaint, belowParabola, 1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateAndRepaint, ring, 2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateAndRepaint, discRepaintOnly, 0, false)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
