// SPDX-License-Identifier: MIT
// The 3D plotter on the software renderer: one frame of the gyroid's implicit surface and one
// of ten explicit surfaces at 1000 x 800, the camera turning a degree between frames, with the
// number of surface buffers uploaded per frame after the first. Run under xvfb-run -a.
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter3des.h>
#include <ZorvanPlot/surface.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <cstdio>
#include <memory>

using namespace Zorvan;

namespace {

// The framebuffer, the GL viewport and the plotter's viewport all take this one size, so a change
// here moves them together; the fixed pick point in pickGyroid does not follow.
const QSize FrameSize(1000, 800);

class FramePlotter : public Plotter3DES
{
public:
    int currentPlot() const override { return -1; }
    void modelChanged() override {}
    void renderGL() override {}
    QImage grabImage() override { return QImage(); }
};

// The target is declared last so that it is destroyed first, while the context and surface it
// needs still exist.
struct GL
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> target;

    // Stops at the first step that fails. On success the context stays current, which the
    // benchmarks rely on, as they never make it current themselves.
    bool make()
    {
        QSurfaceFormat format;
        format.setDepthBufferSize(24);
        context.setFormat(format);
        if (!context.create())
            return false;
        // Takes the format the created context really got, which may differ from the one
        // requested, so that the two match in makeCurrent().
        surface.setFormat(context.format());
        surface.create();
        if (!context.makeCurrent(&surface))
            return false;
        target.reset(new QOpenGLFramebufferObject(FrameSize, QOpenGLFramebufferObject::Depth));
        return target->isValid();
    }
};

// Points at a local of main(), set before the benchmarks run and valid until they have returned.
GL* gl = nullptr;

int triangles(PlotsModel& model)
{
    int count = 0;
    // Rows whose item is not a Surface give a null cast and add nothing; three indexes count as
    // one triangle.
    for (int row = 0; row < model.rowCount(); ++row)
        if (auto* s = dynamic_cast<Surface*>(model.index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>()))
            count += s->indexes().size() / 3;
    return count;
}

// state.range(0): the plot style (1 points, 2 lines, 3 triangles with their vertex points, 4 lit).
void frames(benchmark::State& state, const QStringList& formulas)
{
    PlotsModel model;
    for (const QString& formula : formulas)
        model.addFunction(formula, Space3D, {});
    FramePlotter plotter;
    plotter.setModel(&model);
    gl->target->bind();
    plotter.initGL();
    plotter.glViewport(0, 0, FrameSize.width(), FrameSize.height());
    plotter.setViewport(QRectF(QPointF(0, 0), QSizeF(FrameSize)));
    plotter.setUseSimpleRotation(true);
    plotter.setPlotStyle(PlotStyle(state.range(0)));
    // The first frame is drawn outside the timed loop, so its uploads fall into the baseline below
    // and not into the counter.
    plotter.drawPlots();
    plotter.glFinish();
    const int uploadsAfterFirst = plotter.bufferUploadCount();

    for (auto _ : state) {
        plotter.rotate(1, 0);
        plotter.drawPlots();
        // Waits for the frame to be complete; otherwise the loop could time only the queueing of
        // commands.
        plotter.glFinish();
    }
    state.counters["triangles"] = triangles(model);
    // With 5 uploads before the loop and 25 after 10 iterations this gives (25 - 5) / 10 = 2.
    state.counters["uploads/frame"] =
        double(plotter.bufferUploadCount() - uploadsAfterFirst) / double(state.iterations());
}

void gyroid(benchmark::State& state)
{
    frames(state, {QStringLiteral("sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)")});
}

void tenSurfaces(benchmark::State& state)
{
    QStringList formulas;
    for (int i = 0; i < 10; ++i)
        formulas << QStringLiteral("sin(x+%1)*cos(y)/(1+%1/10)").arg(i);
    frames(state, formulas);
}

} // namespace

// A press on the view: the pick pass over the gyroid and the read of one pixel.
void pickGyroid(benchmark::State& state)
{
    PlotsModel model;
    model.addFunction(QStringLiteral("sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)"), Space3D, {});
    FramePlotter plotter;
    plotter.setModel(&model);
    gl->target->bind();
    plotter.initGL();
    plotter.glViewport(0, 0, FrameSize.width(), FrameSize.height());
    plotter.setViewport(QRectF(QPointF(0, 0), QSizeF(FrameSize)));
    plotter.drawPlots();
    // The point is the centre of the 1000 x 800 frame.
    for (auto _ : state)
        benchmark::DoNotOptimize(plotter.selectAxisArrow(500, 400));
}

// Each Arg is a separate run that reads its style through state.range(0). Wall time is used
// because CPU time of the main thread would miss work done in a renderer's other threads.
BENCHMARK(gyroid)->Arg(LitPlotStyle)->Arg(TrianglesPlotStyle)->Arg(LinesPlotStyle)->Arg(PointsPlotStyle)
    ->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(tenSurfaces)->Arg(LitPlotStyle)->Arg(TrianglesPlotStyle)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(pickGyroid)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

int main(int argc, char** argv)
{
    // Must come before QGuiApplication, which reads the variable when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    GL context;
    if (!context.make()) {
        std::fprintf(stderr, "bench_view3d: no OpenGL context; run it under xvfb-run -a\n");
        return 1;
    }
    gl = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
