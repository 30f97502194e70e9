// SPDX-License-Identifier: MIT
// Frame time of a 1000 x 800 2D view holding ten curves: a repaint of the sampled picture, one
// pan step (every curve resampled for the moved viewport, then repainted) and one step of a
// parameter that all ten read; and a repaint of the quartic implicit curve alone, whose contour
// holds each segment several times; and the grid of a small picture far from zero.
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter2d.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPoint>

using namespace Zorvan;

namespace {

class BenchPlotter : public Plotter2D
{
public:
    explicit BenchPlotter(const QSize& size = QSize(1000, 800))
        : Plotter2D(QSizeF(size)), image(size, QImage::Format_ARGB32_Premultiplied) {}

    void forceRepaint() override {}
    void viewportChanged() override {}
    int currentFunction() const override { return 0; }
    void modelChanged() override {}
    void showGridChanged() override {}

    void paint()
    {
        image.fill(backgroundColor());
        drawFunctions(&image);
    }

    QImage image;
};

const char* const Formulas[] = { "sin(x)", "tan(x)", "1/x", "x^2", "cos(3*x)*4", "sqrt(x)",
                                 "floor(x)", "x^3/20", "exp(-x^2)*6", "x^3-y^2+2" };

struct Scene
{
    explicit Scene(const QStringList& formulas = {})
    {
        for (const char* formula : Formulas)
            if (formulas.isEmpty())
                model.addFunction(QString::fromLatin1(formula), Space2D, {});
        for (const QString& formula : formulas)
            model.addFunction(formula, Space2D, {});
        plotter.setViewport(QRectF(QPointF(-10, 10), QSizeF(20, -20)), false);
        plotter.setModel(&model);
    }

    PlotsModel model;
    BenchPlotter plotter;
};

void BM_Repaint(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.plotter.paint();
        benchmark::DoNotOptimize(scene.plotter.image.constBits());
    }
    state.counters["curves"] = scene.model.rowCount();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

// The grid and labels alone of a 150 x 100 picture of a window far from zero on both axes,
// where the labels' layout searches for steps and places that keep two labels an axis.
void BM_RepaintFarSmall(benchmark::State& state)
{
    BenchPlotter plotter(QSize(150, 100));
    plotter.setKeepAspectRatio(false);
    plotter.setViewport(QRectF(QPointF(1e6, 7e7 + 10), QSizeF(1, -20)), false);
    for (auto _ : state) {
        plotter.paint();
        benchmark::DoNotOptimize(plotter.image.constBits());
    }
}
BENCHMARK(BM_RepaintFarSmall)->Unit(benchmark::kMicrosecond);

void BM_RepaintQuartic(benchmark::State& state)
{
    Scene scene({ QStringLiteral("y^2*(y^2-10)-x^2*(x^2-9)") });
    for (auto _ : state) {
        scene.plotter.paint();
        benchmark::DoNotOptimize(scene.plotter.image.constBits());
    }
}
BENCHMARK(BM_RepaintQuartic)->Unit(benchmark::kMillisecond);

void BM_PanStep(benchmark::State& state)
{
    Scene scene;
    int direction = 1;
    for (auto _ : state) {
        // Back and forth, so the viewport stays in the same region.
        scene.plotter.moveViewport(QPoint(12 * direction, 0));
        direction = -direction;
        scene.plotter.paint();
        benchmark::DoNotOptimize(scene.plotter.image.constBits());
    }
    state.counters["curves"] = scene.model.rowCount();
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

// One step of a parameter's slider: ten curves that read `a` follow its new value (each built
// again against the model's store and resampled), then the picture is repainted.
void BM_SliderStep(benchmark::State& state)
{
    Scene scene({ QStringLiteral("a*sin(x)"), QStringLiteral("a*tan(x)"), QStringLiteral("a/x"),
                  QStringLiteral("a*x^2"), QStringLiteral("cos(a*x)*4"), QStringLiteral("sqrt(a*x)"),
                  QStringLiteral("floor(a*x)"), QStringLiteral("x^3/20+a"), QStringLiteral("exp(-a*x^2)*6"),
                  QStringLiteral("x^3-y^2+a") });
    const QModelIndex a = scene.model.indexForDefinition(QStringLiteral("a"));
    double value = 1.;
    for (auto _ : state) {
        value = value > 1.5 ? 1. : value + 0.1;
        scene.model.setData(a, value, PlotsModel::ValueRole);
        scene.plotter.paint();
        benchmark::DoNotOptimize(scene.plotter.image.constBits());
    }
    state.counters["curves"] = scene.model.rowCount() - 1;
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
