// The time the studio's window takes to answer a key while a heavy plot is computed. Each round
// pans the 2D view (which asks for the heavy plot anew) and, 10 ms later, another thread posts a
// key to the formula editor; the figure is the time from that post to the editor's handling of
// the key. The same is timed on a plain view over the same kind of model, which samples on the
// GUI thread as the library's synchronous calls do. Run under xvfb-run -a, or it uses the
// offscreen platform.
#include "mainwindow.h"
#include "shownplots.h"
#include "view2d.h"

#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/expressionedit.h>
#include <ZorvanWidgets/plotsview2d.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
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
