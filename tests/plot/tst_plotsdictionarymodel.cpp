// SPDX-License-Identifier: MIT
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsdictionarymodel.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace Zorvan;

namespace {

// A message handler is a plain function pointer and can carry no state, so the list has to be
// global. WarningLog empties it at its start.
QStringList g_warnings;

// Replaces Qt's output while installed: warnings and critical messages are stored, and messages of
// other types are dropped without being passed to the previous handler.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << message;
}

// Collects Qt's warnings while it lives.
class WarningLog
{
public:
    // qInstallMessageHandler() returns the handler it replaces, which the destructor puts back.
    // Since all logs share one list, a second log started while another lives would empty the
    // first one's messages.
    WarningLog() : m_previous(qInstallMessageHandler(collectWarnings)) { g_warnings.clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    // Returns a copy, so a list taken once does not grow with later messages.
    QStringList warnings() const { return g_warnings; }

private:
    QtMessageHandler m_previous;
};

// Returns false if the file can't be opened or is written only in part. It is opened without
// QIODevice::Text, so "\r\n" and "\r" reach the disk as given, which the line end tests rely on.
// The file is closed on return, before a model reads it.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList names(const QStandardItemModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.item(row)->text();
    return result;
}

// Fetches the item as a view would, through the model's role. plotModel() creates the preview if
// there is none yet, so calling this is not free of effects. With an empty preview the index is
// invalid and the result is null.
PlotItem* previewItem(PlotsDictionaryModel& model)
{
    return model.plotModel()->index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
}

// Covers three cases: a formula with a description, one without, and one with two comments on its
// line, where the first is the description and the second marks the formula as a space plot.
const QByteArray ThreeFormulas = "// A parabola //\n"
                                 "parabola := x->x^2\n"
                                 "\n"
                                 "line := x->2*x+1\n"
                                 "// A saddle //  // space //\n"
                                 "saddle := (x,z)->x^2-z^2\n";

class Translator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "dictionary" && QByteArray(sourceText) == "A parabola")
            return QStringLiteral("Eine Parabel");
        // A null string means that there is no translation, and Qt then falls back to the source
        // text.
        return QString();
    }
    // The base class would report itself empty, since no translation file was loaded.
    bool isEmpty() const override { return false; }
};

} // namespace

// init() gives each run a fresh folder and fresh environment variables; the tests then write
// dictionary files, load them and check the rows, the preview or the collected warnings. The
// environment belongs to the whole process, so whatever a test sets there lasts until the next
// init().
class TestPlotsDictionaryModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newModel();
    void formulasInFileOrder();
    void descriptionIsTranslated();
    void previewOfPlaneAndSpaceFormulas();
    void previewFollowsTheCurrentRow();
    void sameRowDoesNotRebuild();
    void previewIsLazyAndRecreated();
    void foldersWithoutDictionaries_data();
    void foldersWithoutDictionaries();
    void allDictionariesInFolderOrder();
    void unreadableFileIsSkipped();
    void badFormulasAreSkipped_data();
    void badFormulasAreSkipped();
    void longStatementsAreReadWhole_data();
    void longStatementsAreReadWhole();
    void filesAboveTheCapAreNotRead_data();
    void filesAboveTheCapAreNotRead();
    void statementsLeftOpenCostBoundedWork();

private:
    // Replacing the pointer deletes the old QTemporaryDir, which removes its folder from the disk.
    QScopedPointer<QTemporaryDir> m_root;
    QTemporaryDir& dir() { return *m_root; }
    QString m_dictionary;
};

// Every test sees data locations of its own, so no installed dictionary is read.
void TestPlotsDictionaryModel::init()
{
    // QtTest calls init() before each test function and before each of its data rows, so files
    // from one row are never seen by the next.
    m_root.reset(new QTemporaryDir);
    QVERIFY(dir().isValid());
    const QString home = dir().filePath(QStringLiteral("home"));
    const QString system = dir().filePath(QStringLiteral("system"));
    QDir().mkpath(home);
    QDir().mkpath(system);
    // QStandardPaths reads these two variables on Unix: the first gives the user's data folder,
    // the second the list of system ones.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(system));
    // Other tests set this variable, and the value would otherwise stay in force for those that
    // run after them.
    qunsetenv("ZORVAN_PLOTS_PATH");
    qputenv("ZORVAN_DATA_DIR", QFile::encodeName(dir().filePath(QStringLiteral("toolkit"))));
    m_dictionary = dir().filePath(QStringLiteral("three.plots"));
    QVERIFY(writeFile(m_dictionary, ThreeFormulas));
}

void TestPlotsDictionaryModel::newModel()
{
    PlotsDictionaryModel model;
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model.rowCount(), 0);
    // -1 stands for no current row.
    QCOMPARE(model.currentRow(), -1);
    PlotsModel* preview = model.plotModel();
    QVERIFY(preview);
    // The model is the preview's parent, so the preview is deleted with it and callers must not
    // keep the pointer longer.
    QCOMPARE(preview->parent(), &model);
    QCOMPARE(preview->rowCount(), 0);
    QCOMPARE(int(model.dimension()), 0);
    QCOMPARE(model.metaObject()->className(), "Zorvan::PlotsDictionaryModel");
}

void TestPlotsDictionaryModel::formulasInFileOrder()
{
    PlotsDictionaryModel model;
    model.createDictionary(m_dictionary);
    // Loading a file again appends its formulas once more: rows 0 to 2 come from the first call
    // and rows 3 to 5 from the second.
    model.createDictionary(m_dictionary);
    QCOMPARE(names(model), (QStringList{"parabola", "line", "saddle", "parabola", "line", "saddle"}));

    const QStandardItem* parabola = model.item(0);
    QCOMPARE(parabola->toolTip(), QStringLiteral("A parabola"));
    QCOMPARE(parabola->data(PlotsDictionaryModel::FormulaRole).toString(), QStringLiteral("parabola := x->x^2"));
    QCOMPARE(parabola->data(PlotsDictionaryModel::SourceRole).toString(), m_dictionary);
    // The role is left unset, not set to 0, when the dictionary does not name a space.
    QVERIFY(!parabola->data(PlotsDictionaryModel::SpaceRole).isValid());

    // The description of parabola belongs to that formula alone and must not carry over to the
    // next one, which has no tool tip at all.
    QVERIFY(!model.item(1)->data(Qt::ToolTipRole).isValid());
    QCOMPARE(model.item(1)->data(PlotsDictionaryModel::FormulaRole).toString(), QStringLiteral("line := x->2*x+1"));

    QCOMPARE(model.item(2)->toolTip(), QStringLiteral("A saddle"));
    QCOMPARE(model.item(2)->data(PlotsDictionaryModel::SpaceRole).toInt(), int(Space3D));
}

void TestPlotsDictionaryModel::descriptionIsTranslated()
{
    Translator translator;
    QCoreApplication::installTranslator(&translator);
    PlotsDictionaryModel model;
    model.createDictionary(m_dictionary);
    // The translator is removed before the tool tips are read, so the German text shows that
    // descriptions are translated while the file is loaded, not when a view asks for them.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(model.item(0)->toolTip(), QStringLiteral("Eine Parabel"));
    QCOMPARE(model.item(2)->toolTip(), QStringLiteral("A saddle"));
}

void TestPlotsDictionaryModel::previewOfPlaneAndSpaceFormulas()
{
    PlotsDictionaryModel model;
    model.createDictionary(m_dictionary);
    model.setCurrentRow(0);
    QCOMPARE(model.plotModel()->rowCount(), 1);
    auto* curve = dynamic_cast<PlaneCurve*>(previewItem(model));
    QVERIFY(curve);
    QCOMPARE(curve->name(), QStringLiteral("parabola"));
    QCOMPARE(curve->color(), QColor(Qt::blue));
    QCOMPARE(model.dimension(), Space2D);

    // Choosing another row replaces the preview's plot, so the count stays at 1 and the dimension
    // follows the new plot.
    model.setCurrentRow(2);
    QCOMPARE(model.plotModel()->rowCount(), 1);
    auto* surface = dynamic_cast<Surface*>(previewItem(model));
    QVERIFY(surface);
    QCOMPARE(surface->name(), QStringLiteral("saddle"));
    QCOMPARE(surface->color(), QColor(Qt::blue));
    QCOMPARE(model.dimension(), Space3D);
}

// Rows beyond the catalogue and negative rows give an empty preview; an index selects its row,
// also through the meta-object.
void TestPlotsDictionaryModel::previewFollowsTheCurrentRow()
{
    PlotsDictionaryModel model;
    model.createDictionary(m_dictionary);
    model.createDictionary(m_dictionary);
    // With the three formulas loaded twice, row 4 is the second formula of the second copy: 4 - 3
    // = 1, the line.
    model.setCurrentIndex(model.index(4, 0));
    QCOMPARE(model.currentRow(), 4);
    QCOMPARE(previewItem(model)->name(), QStringLiteral("line"));

    // There are six rows, so 6 is the first one past the end. currentRow() returns each number as
    // it was set, not clamped to the catalogue, while the preview is emptied.
    for (int row : {6, 100, -1, -5}) {
        model.setCurrentRow(row);
        QCOMPARE(model.currentRow(), row);
        QCOMPARE(model.plotModel()->rowCount(), 0);
        QCOMPARE(int(model.dimension()), 0);
    }

    // A call by name works only if the method is known to the meta-object, as a slot or an
    // invokable method. Both objects live in one thread, so it runs before invokeMethod() returns.
    QVERIFY(QMetaObject::invokeMethod(&model, "setCurrentIndex", Q_ARG(QModelIndex, model.index(2, 0))));
    QCOMPARE(model.currentRow(), 2);
    QCOMPARE(model.dimension(), Space3D);
    // An invalid index has row -1, so this clears the selection.
    model.setCurrentIndex(QModelIndex());
    QCOMPARE(model.currentRow(), -1);
    QCOMPARE(model.plotModel()->rowCount(), 0);
}

void TestPlotsDictionaryModel::sameRowDoesNotRebuild()
{
    PlotsDictionaryModel model;
    model.createDictionary(m_dictionary);
    model.setCurrentRow(0);
    // Asking for the preview first makes sure that it exists and is filled, so the spies don't
    // count the insertion of the first plot.
    PlotsModel* preview = model.plotModel();
    PlotItem* item = previewItem(model);
    QSignalSpy removed(preview, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(preview, &QAbstractItemModel::rowsInserted);
    model.setCurrentRow(0);
    model.setCurrentIndex(model.index(0, 0));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    // The same pointer means that the plot was kept, together with any state a view has given it.
    QCOMPARE(previewItem(model), item);

    model.setCurrentRow(1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 1);
}

void TestPlotsDictionaryModel::previewIsLazyAndRecreated()
{
    PlotsDictionaryModel model;
    model.createDictionary(m_dictionary);
    // Selecting a row only stores it; the children counted below show that no preview is built
    // until something asks for one. dimension() is such a question, since it is answered from the
    // preview's plot.
    model.setCurrentRow(2);
    QCOMPARE(model.findChildren<PlotsModel*>().size(), 0);
    QCOMPARE(model.dimension(), Space3D);
    QCOMPARE(model.findChildren<PlotsModel*>().size(), 1);

    // The preview may be deleted from outside. The model must then drop its pointer, so that the
    // next row change touches nothing and the next plotModel() builds a new preview for the
    // current row.
    delete model.plotModel();
    model.setCurrentRow(0);
    QCOMPARE(model.findChildren<PlotsModel*>().size(), 0);
    QCOMPARE(model.plotModel()->rowCount(), 1);
    QCOMPARE(model.dimension(), Space2D);
}

void TestPlotsDictionaryModel::foldersWithoutDictionaries_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    // In these paths "/app/" is a placeholder, which the test replaces with the application's
    // name, known only at run time.
    QTest::newRow("no data folder") << QStringList() << QStringList();
    QTest::newRow("empty folder") << QStringList{"home/app/dorereriz/plots"} << QStringList();
    // Neither file has the .plots suffix; the second is named just "plots", so matching on the end
    // of the name without the dot would wrongly accept it.
    QTest::newRow("other files only") << QStringList{"system/app/dorereriz/plots"}
                                      << QStringList{"system/app/dorereriz/plots/notes.txt",
                                                     "system/app/dorereriz/plots/plots"};
    // Each path lacks one part of the expected <application>/dorereriz/plots, so its file must not
    // be found even though its suffix is right.
    QTest::newRow("dictionaries elsewhere") << QStringList{"home/app/plots", "system/dorereriz/plots"}
                                            << QStringList{"home/app/plots/a.plots",
                                                           "system/dorereriz/plots/b.plots"};
}

void TestPlotsDictionaryModel::foldersWithoutDictionaries()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    const QString app = QCoreApplication::applicationName();
    // The loop variable is a copy, because replace() changes the string in place.
    for (QString folder : folders)
        QVERIFY(QDir(dir().path()).mkpath(folder.replace(QLatin1String("/app/"), QLatin1Char('/') + app + QLatin1Char('/'))));
    for (QString file : files)
        QVERIFY(writeFile(dir().filePath(file.replace(QLatin1String("/app/"), QLatin1Char('/') + app + QLatin1Char('/'))),
                          ThreeFormulas));

    WarningLog log;
    PlotsDictionaryModel model;
    model.createAllDictionaries();
    QCOMPARE(model.rowCount(), 0);
    // Having no dictionaries is a normal state, so missing and empty folders are passed over
    // without a warning.
    QCOMPARE(log.warnings(), QStringList());
}

// The standard locations first (the user's, then the system's), each folder's files by name,
// then the folders of ZORVAN_PLOTS_PATH; a folder reached twice is read once.
void TestPlotsDictionaryModel::allDictionariesInFolderOrder()
{
    const QString app = QCoreApplication::applicationName();
    const QDir root(dir().path());
    const QString home = QStringLiteral("home/%1/dorereriz/plots").arg(app);
    const QString system = QStringLiteral("system/%1/dorereriz/plots").arg(app);
    QVERIFY(root.mkpath(home) && root.mkpath(system) && root.mkpath("extra") && root.mkpath("generic/zorvan/dorereriz/plots"));
    // Written in the reverse of the expected order, so that a listing in order of creation would
    // fail. The c.txt file below checks that the suffix is still respected among real
    // dictionaries.
    QVERIFY(writeFile(root.filePath(home + "/b.plots"), "home_b := x\n"));
    QVERIFY(writeFile(root.filePath(home + "/A.plots"), "home_a := x\n"));
    QVERIFY(writeFile(root.filePath(home + "/c.txt"), "home_c := x\n"));
    // A semicolon ends a statement just as a line end does, so this one line gives two rows.
    QVERIFY(writeFile(root.filePath(system + "/a.plots"), "system_a := x; system_a2 := x^2\n"));
    QVERIFY(writeFile(root.filePath("extra/e.plots"), "extra := x\n"));
    QVERIFY(writeFile(root.filePath("generic/zorvan/dorereriz/plots/g.plots"), "generic := x\n"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("system") + ":" + root.filePath("generic")));
    // The list holds an empty entry, a folder that does not exist, the user's folder already read
    // as a standard location, and extra a second time with a trailing slash. None of these may add
    // rows or warnings.
    qputenv("ZORVAN_PLOTS_PATH", QFile::encodeName(root.filePath("extra") + "::" + root.filePath("missing") + ":"
                                                   + root.filePath(home) + ":" + root.filePath("extra") + "/"));

    WarningLog log;
    PlotsDictionaryModel model;
    model.createAllDictionaries();
    // The generic folder comes last although it is listed in XDG_DATA_DIRS: its dictionary lies
    // under zorvan, not under the application's name, and is read after the folders of
    // ZORVAN_PLOTS_PATH.
    QCOMPARE(names(model), (QStringList{"home_a", "home_b", "system_a", "system_a2", "extra", "generic"}));
    QCOMPARE(model.item(0)->data(PlotsDictionaryModel::SourceRole).toString(), root.filePath(home + "/A.plots"));
    QCOMPARE(log.warnings(), QStringList());

    // Folders are told apart only within one call. A second call reads them all again and appends
    // the same six rows, 6 + 6 = 12.
    model.createAllDictionaries();
    QCOMPARE(model.rowCount(), 12);
}

void TestPlotsDictionaryModel::unreadableFileIsSkipped()
{
    const QString folder = dir().filePath(QStringLiteral("unreadable"));
    // A folder with a dictionary's name: it can't be opened as a file, whatever rights the user
    // running the tests has.
    QVERIFY(QDir().mkpath(folder + "/broken.plots"));
    QVERIFY(writeFile(folder + "/good.plots", "good := x\n"));
    qputenv("ZORVAN_PLOTS_PATH", QFile::encodeName(folder));

    WarningLog log;
    PlotsDictionaryModel model;
    model.createDictionary(dir().filePath(QStringLiteral("missing.plots")));
    QCOMPARE(model.rowCount(), 0);
    model.createAllDictionaries();
    QCOMPARE(names(model), QStringList{"good"});
    const QStringList warnings = log.warnings();
    // One warning for each failure, in the order of the calls: the missing file named directly,
    // then the folder met while reading the whole location. The good file next to it is still
    // listed.
    QCOMPARE(warnings.size(), 2);
    QVERIFY(warnings[0].contains("couldn't open") && warnings[0].contains("missing.plots"));
    QVERIFY(warnings[1].contains("couldn't open") && warnings[1].contains("broken.plots"));
}

void TestPlotsDictionaryModel::badFormulasAreSkipped_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("badLines");

    QTest::newRow("syntax error on one line") << QByteArray("a := x\nb := x+*2\nc := x\n")
                                              << QStringList{"a", "c"} << QList<int>{2};
    QTest::newRow("bracket never closed") << QByteArray("a := x\nb := sin(x\nc := x^2\nd := x+1\n")
                                          << QStringList{"a", "c", "d"} << QList<int>{2};
    QTest::newRow("bracket closed much later") << QByteArray("a := (x\nb := x\nc := x)\nd := x\n")
                                               << QStringList{"b", "d"} << QList<int>{1, 3};
    QTest::newRow("trailing operator at the end") << QByteArray("a := x\nb := x+\n") << QStringList{"a"} << QList<int>{2};
    QTest::newRow("comment never closed") << QByteArray("a := x\n// note\nb := x^2\n")
                                          << QStringList{"a", "b"} << QList<int>{2};
    QTest::newRow("line of the formula, not of its comment")
        << QByteArray("// first //\n\n// about b\n  still about b //\nb := )\nc := x\n") << QStringList{"c"} << QList<int>{5};
    QTest::newRow("windows line ends") << QByteArray("a := x\r\nb := sin(\r\nc := x\r\n// d //\r\nd := x\r\n")
                                       << QStringList{"a", "c", "d"} << QList<int>{2};
    QTest::newRow("old mac line ends") << QByteArray("a := x\rb := )\rc := x^2\r") << QStringList{"a", "c"} << QList<int>{2};
    QTest::newRow("binary garbage") << QByteArray("\x01\xff\xfe(\x80\nok := x\n") << QStringList{"ok"} << QList<int>{1};
    QList<int> everyLine;
    for (int line = 1; line <= 300; ++line)
        everyLine << line;
    QTest::newRow("many brackets never closed") << QByteArray("(\n").repeated(300) + "ok := x\n"
                                                << QStringList{"ok"} << everyLine;
    QTest::newRow("only bad formulas") << QByteArray(")\n(\n") << QStringList() << QList<int>{1, 2};
}

// A formula that does not parse is reported with its file and line on Qt's warning output and
// skipped; every other formula of the file is listed.
void TestPlotsDictionaryModel::badFormulasAreSkipped()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, badLines);
    const QString path = dir().filePath(QStringLiteral("bad.plots"));
    QVERIFY(writeFile(path, content));

    WarningLog log;
    PlotsDictionaryModel model;
    model.createDictionary(path);
    QCOMPARE(names(model), expected);
    const QStringList warnings = log.warnings();
    // A failed comparison leaves the function, so the loop below can't index past the end of the
    // warnings.
    QCOMPARE(warnings.size(), badLines.size());
    // Warnings come in file order and start with path, line and a colon, such as "bad.plots:2: "
    // after the folder.
    for (int i = 0; i < badLines.size(); ++i)
        QVERIFY2(warnings[i].startsWith(QStringLiteral("%1:%2: ").arg(path).arg(badLines[i])), qPrintable(warnings[i]));
}

void TestPlotsDictionaryModel::longStatementsAreReadWhole_data()
{
    QTest::addColumn<int>("lines");

    QTest::newRow("62 lines") << 62;
    QTest::newRow("5000 lines") << 5000;
}

// A formula and a description comment of many lines are each one statement: the rows around
// them stay as they are, the comment becomes the tool tip, and nothing is reported.
void TestPlotsDictionaryModel::longStatementsAreReadWhole()
{
    QFETCH(int, lines);
    QByteArray formula = "long := x->x";
    QByteArray comment = "// line 1";
    // Starts at 2 because both texts already hold their first line. Each formula line ends in a
    // plus sign, which keeps the statement open until the next line supplies its operand.
    for (int line = 2; line <= lines; ++line) {
        formula += " +\n  x";
        comment += "\nline " + QByteArray::number(line);
    }
    const QString path = dir().filePath(QStringLiteral("long.plots"));
    QVERIFY(writeFile(path, "first := x->1\n" + formula + "\n" + comment + " //\ndescribed := x->2\nlast := x->3\n"));

    WarningLog log;
    PlotsDictionaryModel model;
    model.createDictionary(path);
    QVERIFY2(log.warnings().isEmpty(), qPrintable(log.warnings().join(QLatin1Char('\n'))));
    QCOMPARE(names(model), (QStringList{"first", "long", "described", "last"}));
    // One x names the argument and one stands on each line, so 62 lines give 63. The name "long"
    // has no x to disturb the count.
    QCOMPARE(model.item(1)->data(PlotsDictionaryModel::FormulaRole).toString().count(QLatin1Char('x')), lines + 1);
    const QString tip = model.item(2)->toolTip();
    // The comment's line breaks are kept in the tool tip, and only the marks and spaces around the
    // text are gone.
    QVERIFY(tip.startsWith(QLatin1String("line 1\n")));
    QVERIFY(tip.endsWith(QStringLiteral("line %1").arg(lines)));
}

void TestPlotsDictionaryModel::filesAboveTheCapAreNotRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("written");

    // The device reports no useful size and never ends, so the cap has to hold while reading and
    // can't rest on the file size alone. This path is absolute and is used as it stands.
    QTest::newRow("a device without end") << QStringLiteral("/dev/zero") << false;
    QTest::newRow("a file a byte above the cap") << QStringLiteral("big.plots") << true;
}

// A file above 16 MB is not read: one warning names the cap, and no row is added.
void TestPlotsDictionaryModel::filesAboveTheCapAreNotRead()
{
    QFETCH(QString, path);
    QFETCH(bool, written);
    if (written) {
        path = dir().filePath(path);
        QByteArray content = "f := x->x\n";
        // Pads with spaces to 16 * 1024 * 1024 + 1 = 16777217 bytes. The formula takes 10 of them,
        // so 16777207 spaces follow.
        content += QByteArray(16 * 1024 * 1024 + 1 - content.size(), ' ');
        QVERIFY(writeFile(path, content));
    }
    WarningLog log;
    PlotsDictionaryModel model;
    model.createDictionary(path);
    // The formula at the start of the big file is valid, so zero rows shows that the file is
    // refused whole and not read up to the cap.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(log.warnings().size(), 1);
    QVERIFY2(log.warnings().first().contains(QLatin1String("16 MB")), qPrintable(log.warnings().first()));
}

// Lines that each open a bracket never closed are each read again to the end of the file; past
// a few readings of the file the rest is skipped with one warning, instead of a time that
// grows with the square of the length.
void TestPlotsDictionaryModel::statementsLeftOpenCostBoundedWork()
{
    const QString path = dir().filePath(QStringLiteral("open.plots"));
    // With 200000 open brackets, reading each one to the end of the file would take about 200000 *
    // 200000 / 2 = 20 billion line visits.
    QVERIFY(writeFile(path, QByteArray("(\n").repeated(200000) + "ok := x\n"));
    WarningLog log;
    PlotsDictionaryModel model;
    model.createDictionary(path);
    // The valid last line lies in the skipped part, so it is not listed, unlike the one after only
    // 300 brackets.
    QCOMPARE(model.rowCount(), 0);
    // The notice that the rest is skipped comes last; warnings about single brackets may come
    // before it, and their number is left open.
    QVERIFY(log.warnings().last().contains(QLatin1String("the rest of the file is skipped")));
}

// A QCoreApplication is enough, as the preview's plots are built and inspected without being
// drawn.
QTEST_GUILESS_MAIN(TestPlotsDictionaryModel)
#include "tst_plotsdictionarymodel.moc"
