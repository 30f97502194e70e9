// SPDX-License-Identifier: MIT
// zorvan-studio [SESSION.json | FORMULA ...] [--screenshot FILE [--tab 2d|3d]]

#include "gallery.h"
#include "identity.h"
#include "mainwindow.h"
#include "shownplots.h"
#include "translations.h"

#include <ZorvanPlot/plotsmodel.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

// What parse() makes of the command line. An empty string means the option was not given; session
// and formulas are not both filled.
struct Options
{
    QString session;
    QStringList formulas;
    QString screenshot;
    QString tab;
    bool timing = false;
};

void print(FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

struct CommandLine
{
    CommandLine()
        : screenshot(QStringLiteral("screenshot"),
                     QCoreApplication::translate("Studio", "Show the window, write its picture to FILE (PNG) and exit; a refused file or formula is reported and the status is 1."),
                     QStringLiteral("FILE"))
        , tab(QStringLiteral("tab"), QCoreApplication::translate("Studio", "The tab to show: 2d or 3d."),
              QStringLiteral("2d|3d"))
        , timing(QStringLiteral("timing"),
                 QCoreApplication::translate("Studio", "Print the time from start to the first complete frame (every plot drawn) and exit."))
    {
        parser.setApplicationDescription(QCoreApplication::translate("Studio", "Opens a session file, or starts a new session with the given formulas."));
        parser.addHelpOption();
        parser.addOptions({screenshot, tab, timing});
        parser.addPositionalArgument(QStringLiteral("session"),
                                     QCoreApplication::translate("Studio", "A session file (.json), or formulas to plot."),
                                     QStringLiteral("[SESSION.json | FORMULA ...]"));
    }

    // Formulas may start with a minus ("-x^2"): an argument that names none of the options is
    // a formula, and goes after "--", where the parser takes every argument as it stands.
    QStringList arranged(const QStringList& args) const
    {
        QStringList options{args.value(0)};
        QStringList positional;
        for (int i = 1; i < args.size(); ++i) {
            const QString& a = args.at(i);
            if (a == QLatin1String("--")) {
                positional += args.mid(i + 1);
                break;
            }
            const QString name = a.startsWith(QLatin1String("--")) ? a.mid(2).section(QLatin1Char('='), 0, 0)
                                                                   : a.startsWith(QLatin1Char('-')) ? a.mid(1) : QString();
            const QCommandLineOption* option = nullptr;
            for (const QCommandLineOption* o : {&screenshot, &tab, &timing, &help}) {
                if (!name.isEmpty() && o->names().contains(name))
                    option = o;
            }
            if (!option) {
                positional << a;
                continue;
            }
            options << a;
            if (!option->valueName().isEmpty() && !a.contains(QLatin1Char('='))) {
                // Without its value the option is left last, for the parser to tell.
                if (i + 1 == args.size())
                    return options;
                options << args.at(++i);
            }
        }
        return options + QStringList{QStringLiteral("--")} + positional;
    }

    QCommandLineParser parser;
    QCommandLineOption screenshot;
    QCommandLineOption tab;
    QCommandLineOption timing;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
};

// 0 to go on, otherwise the exit status (2 for a usage error, -1 after the help).
int parse(const QStringList& args, Options* options)
{
    CommandLine line;
    QCommandLineParser& parser = line.parser;
    if (!parser.parse(line.arranged(args))) {
        print(stderr, QStringLiteral("zorvan-studio: %1").arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return -1;
    }
    options->screenshot = parser.value(line.screenshot);
    options->tab = parser.value(line.tab);
    options->timing = parser.isSet(line.timing);
    if (!options->tab.isEmpty() && options->tab != QLatin1String("2d") && options->tab != QLatin1String("3d")) {
        print(stderr, QCoreApplication::translate("Studio", "zorvan-studio: --tab takes 2d or 3d, not \"%1\"").arg(options->tab));
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() == 1
        && (positional.first().endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
            || QFileInfo(positional.first()).isFile()))
        options->session = positional.first();
    else
        options->formulas = positional;
    return 0;
}

// Reports the first complete frame the view paints: one with every plot drawn.
class FirstPaint : public QObject
{
public:
    FirstPaint(QElapsedTimer* clock, const Studio::ShownPlots* shown) : m_clock(clock), m_shown(shown) {}
    qint64 elapsed = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && elapsed < 0 && !m_shown->isBusy())
            elapsed = m_clock->elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer* m_clock;
    const Studio::ShownPlots* m_shown;
};

// Milliseconds the process ran before `clock` was started (loading Qt and the libraries), from
// the kernel's record of its start; 0 where there is none. Good to the kernel's 10 ms ticks.
qint64 timeBeforeMain()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in brackets and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const long ticks = sysconf(_SC_CLK_TCK);
    if (fields.size() < 20 || ticks <= 0)
        return 0;
    // The bracketed name is the second field, so index 0 here is the third and index 19 the
    // twenty-second, the start time in ticks since boot. With 100 ticks a second, 12345 is 123.45
    // s; an uptime of 123.52 s then gives 70 ms.
    const double started = fields.at(19).toDouble() / ticks;
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return qMax<qint64>(0, qRound64((now - started) * 1000));
}

// Runs a nested event loop, so painting and timers go on during the wait, which a plain sleep
// would stop.
void waitFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool writeScreenshot(Studio::MainWindow* window, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Every plot is computed, and the views draw their frames, the 3D one through the event loop.
    while (window->shownPlots()->isBusy() && clock.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    waitFor(250);
    const QImage image = window->grab().toImage();
    QSaveFile file(path);
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.flush()
        || !file.commit()) {
        print(stderr, QCoreApplication::translate("Studio", "zorvan-studio: cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Whether the window system Qt will start is the X one with no display to reach, which Qt
// answers by aborting the program.
bool lacksDisplay()
{
    // The variable may list several platforms with options: "xcb:a=b;offscreen" is cut to
    // "xcb:a=b" and then to "xcb".
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").split(';').value(0).split(':').value(0);
    return (platform.isEmpty() || platform == "xcb") && qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 beforeMain = timeBeforeMain();
    bool help = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    if (help || lacksDisplay()) {
        // Said in the user's language, by an application object that needs no display.
        QCoreApplication core(argc, argv);
        Zorvan::installTranslations();
        if (help) {
            Options unused;
            return qMax(0, parse(QCoreApplication::arguments(), &unused));
        }
        print(stderr, QCoreApplication::translate("Studio", "zorvan-studio: the window needs a display; on a machine "
                                                            "without one run it as 'xvfb-run -a zorvan-studio ...'"));
        return 1;
    }
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    Studio::identifyApplication(QStringLiteral(ZORVAN_VERSION));
    Zorvan::installTranslations();

    Options options;
    const int status = parse(QCoreApplication::arguments(), &options);
    if (status)
        return status < 0 ? 0 : status;

    const bool batch = !options.screenshot.isEmpty();
    Studio::MainWindow window;
    window.setBatchMode(batch);
    int problems = 0;
    QObject::connect(&window, &Studio::MainWindow::problem, [&problems](const QString& message) {
        ++problems;
        print(stderr, QStringLiteral("zorvan-studio: %1").arg(message));
    });
    if (!options.session.isEmpty())
        window.openSession(options.session);
    for (const QString& formula : qAsConst(options.formulas))
        window.addFormula(formula);
    if (!options.tab.isEmpty())
        window.setCurrentTab(options.tab == QLatin1String("3d") ? Studio::MainWindow::Tab3D
                                                                : Studio::MainWindow::Tab2D);

    FirstPaint firstPaint(&clock, window.shownPlots());
    QWidget* view = window.findChild<QTabWidget*>(QStringLiteral("viewTabs"))->currentWidget();
    if (options.timing)
        view->installEventFilter(&firstPaint);
    window.show();
    if (options.timing) {
        // A frame painted while plots were still being computed does not count; the one after
        // the last result does.
        while (firstPaint.elapsed < 0 && clock.elapsed() < 300000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (firstPaint.elapsed < 0 && !window.shownPlots()->isBusy())
                view->update();
        }
        print(stdout, QStringLiteral("first complete frame %1 ms after the process started (%2 ms before main; "
                                     "%3 plots; gallery: %4 examples)")
                          .arg(beforeMain + firstPaint.elapsed).arg(beforeMain)
                          .arg(window.plotsModel()->rowCount()).arg(window.gallery()->count()));
        if (!batch)
            return firstPaint.elapsed < 0 ? 1 : 0;
    }
    if (batch) {
        const bool written = writeScreenshot(&window, options.screenshot);
        return written && problems == 0 ? 0 : 1;
    }
    const int exitStatus = app.exec();
    // Work that was stopped or superseded may still run out on a worker, unseen (a surface does
    // not stop early); the window is closed and its settings written, so the process ends now
    // rather than wait for it.
    if (Studio::ShownPlots::workersBusy()) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(exitStatus);
    }
    return exitStatus;
}
