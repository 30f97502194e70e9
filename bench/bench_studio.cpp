// SPDX-License-Identifier: MIT
// The time the studio's window takes to answer a key while a heavy plot is computed. Each round
// pans the 2D view (which asks for the heavy plot anew) and, 10 ms later, another thread posts a
// key to the formula editor; the figure is the time from that post to the editor's handling of
// the key. The same is timed on a plain view over the same kind of model, which samples on the
// GUI thread as the library's synchronous calls do. Run under xvfb-run -a, or it uses the
// offscreen platform.
#include "mainwindow.h"
#include "parameterpanel.h"
#include "shownplots.h"
#include "view2d.h"

#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/expressionedit.h>
#include <ZorvanWidgets/plotsview2d.h>

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QString Heavy = QStringLiteral("sum(sin(k*x) : k=1..2000)");

// Notes when the marker key reaches the editor.
class Arrival : public QObject
{
public:
    std::atomic<bool> arrived{false};
    Clock::time_point at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F13) {
            at = Clock::now();
            arrived = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One round: a pan of `view`, a key for `editor` from another thread; the key's wait in seconds.
double answerTime(QWidget* view, QWidget* editor, Arrival* arrival)
{
    arrival->arrived = false;
    Clock::time_point posted;
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        posted = Clock::now();
        QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier));
    });
    while (!arrival->arrived)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    poster.join();
    return std::chrono::duration<double>(arrival->at - posted).count();
}

void BM_KeyWhileHeavyPlot_Studio(benchmark::State& state)
{
    Studio::MainWindow window;
    window.setBatchMode(true);
    window.show();
    window.addFormula(Heavy);
    auto* view = window.findChild<QWidget*>(QStringLiteral("view2d"));
    auto* editor = window.findChild<QWidget*>(QStringLiteral("formulaEditor"));
    Arrival arrival;
    editor->installEventFilter(&arrival);
    for (auto _ : state)
        state.SetIterationTime(answerTime(view, editor, &arrival));
    state.counters["busy"] = window.shownPlots()->isBusy();
    window.shownPlots()->cancel();
}
BENCHMARK(BM_KeyWhileHeavyPlot_Studio)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_KeyWhileHeavyPlot_SynchronousView(benchmark::State& state)
{
    Zorvan::PlotsModel model;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new Zorvan::ExpressionEdit;
    auto* view = new Zorvan::PlotsView2D;
    layout->addWidget(editor);
    layout->addWidget(view);
    window.resize(1000, 760);
    window.show();
    view->setModel(&model);
    model.addFunction(Heavy, Zorvan::Space2D, {});
    Arrival arrival;
    editor->installEventFilter(&arrival);
    for (auto _ : state)
        state.SetIterationTime(answerTime(view, editor, &arrival));
}
BENCHMARK(BM_KeyWhileHeavyPlot_SynchronousView)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One step of a parameter's slider in the studio, as a drag makes it: from the slider's new
// position to the repainted 2D view (1000 x 800) with ten curves that read the parameter,
// through the model's update, the shown plots' sampling and the view's frame.
void BM_SliderStep_Studio(benchmark::State& state)
{
    Studio::MainWindow window;
    window.setBatchMode(true);
    window.show();
    auto* view = window.findChild<QWidget*>(QStringLiteral("view2d"));
    window.resize(window.size() + QSize(1000, 800) - view->size());
    QCoreApplication::processEvents();
    for (const char* formula : {"a*sin(x)", "a*tan(x)", "a/x", "a*x^2", "cos(a*x)*4", "sqrt(a*x)",
                                "floor(a*x)", "x^3/20+a", "exp(-a*x^2)*6", "x^3-y^2+a"})
        window.addFormula(QLatin1String(formula));
    // The first curve is the current one, so that its points of interest are found each step.
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("plotList"));
    list->setCurrentIndex(list->model()->index(1, 0));
    auto* slider = window.parameterPanel()->findChild<QSlider*>(QStringLiteral("slider"));
    Studio::ShownPlots* shown = window.shownPlots();
    shown->waitForIdle(10000);
    const int start = slider->value();
    int step = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        slider->setValue(start + step);
        step = step >= 5 ? 0 : step + 1;
        // Work left to the background after the frame budget is waited for, then the frame.
        while (shown->isBusy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
        view->repaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    state.counters["curves"] = window.plotsModel()->rowCount() - 1;
    state.counters["marks"] = static_cast<Studio::View2D*>(view)->pointsOfInterest().size();
    state.counters["width"] = view->width();
    state.counters["height"] = view->height();
}
BENCHMARK(BM_SliderStep_Studio)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
