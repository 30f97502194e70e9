// zorvan-studio [SESSION.json | FORMULA ...] [--screenshot FILE [--tab 2d|3d]]

#include "gallery.h"
#include "mainwindow.h"
#include "translations.h"

#include <QApplication>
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

const char Usage[] = QT_TRANSLATE_NOOP("Studio",
    "Usage: zorvan-studio [SESSION.json | FORMULA ...] [--screenshot FILE [--tab 2d|3d]]\n"
    "\n"
    "Opens a session file, or starts a new session with the given formulas.\n"
    "  --screenshot FILE  show the window, write its picture to FILE (PNG) and exit;\n"
    "                     a refused file or formula is reported and the status is 1\n"
    "  --tab 2d|3d        the tab to show\n"
    "  --timing           print the time from start to the first painted frame and exit\n");

// 0 to go on, otherwise the exit status (2 for a usage error).
int parse(const QStringList& args, Options* options)
{
    // After "--" nothing is an option any more; a second "--" is taken as a formula.
    bool optionsEnd = false;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(QCoreApplication::translate("Studio", Usage).toUtf8().constData(), stdout);
            return -1;
        } else if (!optionsEnd && (a == QLatin1String("--screenshot") || a == QLatin1String("--tab"))) {
            // The value is the next argument whatever it looks like, so "--tab --timing" reads
            // "--timing" as the tab, which the check below refuses.
            if (i + 1 >= args.size()) {
                print(stderr, QCoreApplication::translate("Studio", "zorvan-studio: %1 needs a value").arg(a));
                return 2;
            }
            (a == QLatin1String("--tab") ? options->tab : options->screenshot) = args.at(++i);
        } else if (!optionsEnd && a == QLatin1String("--timing")) {
            options->timing = true;
        } else {
            // Anything not known as an option lands here, so a formula may begin with a minus,
            // like "-x".
            positional.append(a);
        }
    }
    if (!options->tab.isEmpty() && options->tab != QLatin1String("2d") && options->tab != QLatin1String("3d")) {
        print(stderr, QCoreApplication::translate("Studio", "zorvan-studio: --tab takes 2d or 3d, not \"%1\"").arg(options->tab));
        return 2;
    }
    // A single argument is a session when it ends in .json, even if no such file exists, so that a
    // mistyped name is reported as a file and not as a formula. "x^2" is a formula unless a file
    // of that name exists; two or more arguments are formulas, whatever their endings.
    if (positional.size() == 1
        && (positional.first().endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
            || QFileInfo(positional.first()).isFile()))
        options->session = positional.first();
    else
        options->formulas = positional;
    return 0;
}

// Reports the first frame the 2D view paints.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QElapsedTimer* clock) : m_clock(clock) {}
    qint64 elapsed = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // elapsed is -1 until the first paint event and is then kept, so later frames do not
        // change it. The event is passed on, so the widget still paints.
        if (event->type() == QEvent::Paint && elapsed < 0)
            elapsed = m_clock->elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer* m_clock;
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
    // Waits until the window system shows the window, for ten seconds at most; after that the
    // picture is taken all the same.
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The views draw their first frames, the 3D one through the event loop.
    waitFor(250);
    const QImage image = window->grab().toImage();
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure leaves an
    // earlier picture at that path as it was.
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
    // Looked for before any application object exists, since QApplication would need the display.
    // Arguments after "--" are formulas and are not searched.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    if (help || lacksDisplay()) {
        // Said in the user's language, by an application object that needs no display.
        QCoreApplication core(argc, argv);
        Zorvan::installTranslations();
        if (help) {
            std::fputs(QCoreApplication::translate("Studio", Usage).toUtf8().constData(), stdout);
            return 0;
        }
        print(stderr, QCoreApplication::translate("Studio", "zorvan-studio: the window needs a display; on a machine "
                                                            "without one run it as 'xvfb-run -a zorvan-studio ...'"));
        return 1;
    }
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    // Set before the window is made: its constructor reads QSettings, whose place depends on these
    // names.
    QCoreApplication::setOrganizationName(QStringLiteral("Zorvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvan Studio"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVAN_VERSION));
    Zorvan::installTranslations();

    Options options;
    // The arguments are read back from Qt, which has taken out the options it handles itself, such
    // as -platform.
    const int status = parse(QCoreApplication::arguments(), &options);
    if (status)
        return status < 0 ? 0 : status;

    const bool batch = !options.screenshot.isEmpty();
    Studio::MainWindow window;
    // Has to come before anything is opened or added, as batch mode turns message boxes into
    // signals only.
    window.setBatchMode(batch);
    int problems = 0;
    // Connected before the session and the formulas are handled, so that their refusals are
    // printed and counted for the exit status.
    QObject::connect(&window, &Studio::MainWindow::problem, [&problems](const QString& message) {
        ++problems;
        print(stderr, QStringLiteral("zorvan-studio: %1").arg(message));
    });
    if (!options.session.isEmpty())
        window.openSession(options.session);
    for (const QString& formula : qAsConst(options.formulas))
        window.addFormula(formula);
    // Comes after the session and the formulas, as both switch tabs themselves.
    if (!options.tab.isEmpty())
        window.setCurrentTab(options.tab == QLatin1String("3d") ? Studio::MainWindow::Tab3D
                                                                : Studio::MainWindow::Tab2D);

    FirstPaint firstPaint(&clock);
    if (options.timing)
        window.findChild<QTabWidget*>(QStringLiteral("viewTabs"))->currentWidget()->installEventFilter(&firstPaint);
    window.show();
    if (options.timing) {
        // Gives up after 30 seconds; elapsed is then still -1, and the status is 1 unless a
        // screenshot follows.
        while (firstPaint.elapsed < 0 && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        print(stdout, QStringLiteral("first frame %1 ms after the process started (%2 ms before main; "
                                     "gallery: %3 examples)")
                          .arg(beforeMain + firstPaint.elapsed).arg(beforeMain).arg(window.gallery()->count()));
        if (!batch)
            return firstPaint.elapsed < 0 ? 1 : 0;
    }
    if (batch) {
        const bool written = writeScreenshot(&window, options.screenshot);
        return written && problems == 0 ? 0 : 1;
    }
    return app.exec();
}
