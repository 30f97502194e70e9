// SPDX-License-Identifier: MIT
// The tool and the studio speak the language of the user's locale, as the environment gives it
// (LANG, LC_ALL, LANGUAGE), together with Qt's own texts, and English without a word about it
// where there is no catalogue for the language.

#include "mainwindow.h"
#include "translations.h"

#include <ZorvanPlot/plotsdictionarymodel.h>

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <QMenuBar>
#include <QProcess>
#include <QtTest>

#include <cstdio>

namespace {

const char StudioMode[] = "--print-studio-texts";

// Starts `program` with `arguments` in an environment whose locale is `locale` alone.
QProcess* start(const QString& program, const QStringList& arguments, const QStringList& locale)
{
    // Qt says so on standard error when there is no runtime folder.
    static QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // A sanitizer build would list the leak suppressions it used.
    if (env.contains(QStringLiteral("LSAN_OPTIONS")))
        env.insert(QStringLiteral("LSAN_OPTIONS"), env.value(QStringLiteral("LSAN_OPTIONS")) + QLatin1String(":print_suppressions=0"));
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    for (const QString& setting : locale)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    auto process = new QProcess;
    process->setProcessEnvironment(env);
    process->start(program, arguments);
    return process;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void locale_data();
    void locale();
    void galleryDescriptions();
};

void TranslationsTest::locale_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("german");
    // Qt's own catalogue is chosen on its own: the first of the user's languages it has.
    QTest::addColumn<QString>("qtCancel");
    const QString english = QStringLiteral("Cancel");
    const QString german = QStringLiteral("Abbrechen");
    QTest::newRow("LANG") << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << true << german;
    QTest::newRow("LANG without a country") << QStringList{QStringLiteral("LANG=de")} << true << german;
    QTest::newRow("LC_ALL over LANG")
        << QStringList{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_ALL=de_AT.UTF-8")} << true << german;
    QTest::newRow("LANGUAGE, the first language without our catalogue")
        << QStringList{QStringLiteral("LANG=en_GB.UTF-8"), QStringLiteral("LANGUAGE=pt_BR:de")} << true
        << QStringLiteral("Cancelar");
    QTest::newRow("English") << QStringList{QStringLiteral("LANG=en_US.UTF-8")} << false << english;
    QTest::newRow("unknown locale") << QStringList{QStringLiteral("LANG=xx_YY.UTF-8")} << false << english;
    QTest::newRow("a language only Qt has") << QStringList{QStringLiteral("LANG=fi_FI.UTF-8")} << false
                                            << QStringLiteral("Peru");
    QTest::newRow("C") << QStringList{QStringLiteral("LANG=C")} << false << english;
    QTest::newRow("no locale at all") << QStringList{} << false << english;
}

void TranslationsTest::locale()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, german);
    QFETCH(QString, qtCancel);

    // A formula the tool rejects: its message, and nothing else, on standard error.
    QScopedPointer<QProcess> tool(start(QStringLiteral(ZORVAN_TOOL), {QStringLiteral("eval"), QStringLiteral("1+")},
                                        environment));
    QVERIFY(tool->waitForFinished(60000));
    QCOMPARE(tool->exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool->readAllStandardError()).trimmed(),
             german ? QStringLiteral("Unerwartetes Ende der Formel (Spalte 3)")
                    : QStringLiteral("Unexpected end of the formula (column 3)"));

    // The studio's menu titles, and one of Qt's own texts.
    QScopedPointer<QProcess> studio(start(QCoreApplication::applicationFilePath(), {QLatin1String(StudioMode)},
                                          environment));
    QVERIFY(studio->waitForFinished(60000));
    QCOMPARE(studio->exitCode(), 0);
    QCOMPARE(QString::fromUtf8(studio->readAllStandardError()), QString());
    const QStringList lines = QString::fromUtf8(studio->readAllStandardOutput()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), german ? QStringLiteral("&Datei|&Bearbeiten|&Ansicht|&Hilfe")
                                    : QStringLiteral("&File|&Edit|&View|&Help"));
    QCOMPARE(lines.value(1), qtCancel);
}

namespace {

QStringList descriptions()
{
    Zorvan::PlotsDictionaryModel model;
    const QDir gallery(QStringLiteral(ZORVAN_GALLERY));
    for (const QString& file : gallery.entryList({QStringLiteral("*.plots")}, QDir::Files, QDir::Name))
        model.createDictionary(gallery.filePath(file));
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data(Qt::ToolTipRole).toString();
    return texts;
}

} // namespace

// Every description of the gallery is in the catalogue as the dictionary model looks it up.
void TranslationsTest::galleryDescriptions()
{
    const QStringList english = descriptions();
    QVERIFY(english.size() > 50);
    QTranslator german;
    bool loaded = false;
    for (const QString& folder : Zorvan::translationFolders())
        loaded = loaded || german.load(QStringLiteral("zorvan_de"), folder);
    QVERIFY(loaded);
    QCoreApplication::installTranslator(&german);
    const QStringList translated = descriptions();
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(translated.size(), english.size());
    for (int i = 0; i < english.size(); ++i) {
        QVERIFY2(!english.at(i).isEmpty(), qPrintable(QStringLiteral("example %1 has no description").arg(i)));
        QVERIFY2(translated.at(i) != english.at(i), qPrintable(english.at(i)));
    }
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], StudioMode) == 0) {
        // The child the test starts: the studio's window in the locale of its environment.
        QApplication app(argc, argv);
        Zorvan::installTranslations();
        Studio::MainWindow window;
        QStringList titles;
        for (const QAction* menu : window.menuBar()->actions())
            titles << menu->text();
        const QString text = titles.join(QLatin1Char('|')) + QLatin1Char('\n')
            + QCoreApplication::translate("QPlatformTheme", "Cancel") + QLatin1Char('\n');
        std::fputs(text.toUtf8().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    TranslationsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
