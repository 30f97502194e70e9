// SPDX-License-Identifier: MIT
#include "gallery.h"
#include "identity.h"
#include "plotcommands.h"
#include "mainwindow.h"
#include "plotlist.h"
#include "session.h"
#include "shownplots.h"
#include "view2d.h"

#include "abstractplanecurve.h"

#include <Zorvan/variables.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/plotsview3des.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QIcon>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUndoStack>
#include <QtTest>

using namespace Studio;

namespace {

// Pixels whose every channel lies within `tolerance` of `color`.
int countNear(const QImage& image, const QColor& color, int tolerance = 24)
{
    // The tolerance is tested per channel and both ends count. With the default of 24, a pixel of
    // (231, 24, 24) still matches pure red, while (230, 0, 0) does not because 255 - 230 is 25.
    // Antialiased edges blended far into the background drop out, so callers compare against a
    // minimum such as 100 and not an exact count.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - color.red()) <= tolerance && qAbs(qGreen(p) - color.green()) <= tolerance
                && qAbs(qBlue(p) - color.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

// Pixels of the hue of `color`, clearly coloured: how a shaded surface of that colour shows.
int countHue(const QImage& image, const QColor& color)
{
    // Hue is an angle, so the difference is taken the short way round: 355 against 2 gives dh =
    // 353, and qMin(353, 7) = 7 passes the limit of 8. The saturation and value bounds keep out
    // greys and near blacks, whose hue is undefined or unstable. Shading changes brightness far
    // more than hue, which is why 3D pictures are counted this way and not with countNear().
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p(image.pixel(x, y));
            const int dh = qAbs(p.hsvHue() - color.hsvHue());
            if (p.hsvSaturation() > 60 && p.value() > 40 && qMin(dh, 360 - dh) <= 8)
                ++n;
        }
    }
    return n;
}

// Works on both the studio's list model and the plots model, since each answers PlotItemRole in
// column 0. The pointer is used unchecked, so the row must be an existing plot row that holds an
// item.
QColor colorOf(const QAbstractItemModel* model, int row)
{
    return model->index(row, 0).data(Zorvan::PlotsModel::PlotItemRole).value<Zorvan::PlotItem*>()->color();
}

// A QVERIFY that fails here marks the running test as failed but returns only from this helper, so
// the caller goes on. The file is closed, and with that flushed, when the QFile leaves scope,
// before the caller opens the path.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The line edit the list opened for an edit; one closed before may not be gone yet.
QLineEdit* openEditor(QWidget* list)
{
    // Visibility is what tells the current editor from a closed one that still awaits its
    // deletion. A null result means that no edit is open, and wrongEditIsKept() polls for that to
    // learn that an edit has ended.
    for (QLineEdit* edit : list->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

// Runs `act` and, once a modal box is up, presses its `button`.
template<typename Act>
void answerModal(QMessageBox::StandardButton button, Act act)
{
    // The timer has to be started before act(), because act() blocks in the nested event loop of
    // the modal box. That loop fires the timer, the click ends the box, and act() returns with
    // `answered` set. If no box was active when the timer fired, the flag stays false and the
    // check after act() fails the test.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            box->button(button)->click();
            answered = true;
        }
    });
    act();
    QVERIFY2(answered, "no box asked");
}

// A left drag in steps of 10 pixels along x.
void drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    // From (20, 20) to (80, 20) this sends a press, six moves at x = 30, 40 up to 80, and a
    // release. It drags only to the right: with to.x() less than 10 pixels beyond from.x() the
    // loop sends no move at all. The moves take the y of `to` from the first step on.
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int x = from.x() + 10; x <= to.x(); x += 10) {
        const QPoint at(x, to.y());
        // A move has no button of its own, hence NoButton, but reports LeftButton as held, which
        // is how a widget tells a drag from plain hovering. Sending the event directly makes it
        // arrive before the next step runs.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace

// Drives a real MainWindow through key, mouse and menu events and checks the models, the status
// bar and the pixels drawn. QtTest runs initTestCase() once, then init() and cleanup() around each
// test function and each of its data rows, so every row starts with a new window and cleared
// settings. A slot ending in _data fills the table that the slot of the same name reads with
// QFETCH. Plots are computed in the background, so pictures that depend on fresh results are
// polled with QTRY_VERIFY.
class TestStudio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void formulaLandsInItsSpace_data();
    void formulaLandsInItsSpace();
    void badFormulaAddsNothing_data();
    void badFormulaAddsNothing();
    void hideRecolourRemoveAndUndo();
    void listEditsAreUndoable_data();
    void listEditsAreUndoable();
    void statusShowsPointAndSlope();
    void sessionRoundTrip();
    void definitionsRoundTrip();
    void definitionRowEditsPassThrough();
    void newAsksBeforeDropping();
    void fitToCurves();
    void refusedFileKeepsSession_data();
    void refusedFileKeepsSession();
    void longNamesAreCut();
    void badFormulaInGoodSessionIsReported();
    void galleryAddsExamples_data();
    void galleryAddsExamples();
    void helpShowsTheLanguage();
    void guideExamplesPlot_data();
    void guideExamplesPlot();
    void settingsPersist();
    void exportPicture_data();
    void exportPicture();
    void rowMarksMessagesOfTheUpdate();
    void exportedNormalsFollowTheSurface_data();
    void exportedNormalsFollowTheSurface();
    void screenshotOption_data();
    void screenshotOption();
    void helpAndTiming();
    void withoutDisplay_data();
    void withoutDisplay();
    void view3dTurnsAsDragged();
    void heavyPlotLeavesWindowAnswering();
    void stoppedWorkEnds();
    void newFormulaKeepsThePicture();
    void workersKnowThePlotsNames();
    void undoWhereTheCursorIs();
    void wrongEditIsKept();
    void errorsShowUnderTheEditor_data();
    void errorsShowUnderTheEditor();
    void clickedRowKeepsTheFocus();
    void smallThings();
    void windowCarriesIconAndDesktopName();
    void export3dAsksForTheSize();
    void dragPansShiftDragZoomsWheelZooms();

private:
    // The widgets are looked up by object name on every call, so the names are part of the
    // contract between the window and these tests: a renamed widget gives a null pointer here.
    // Nothing is cached, which keeps the accessors valid when init() makes a new window.
    QWidget* editor() const { return m_window->findChild<QWidget*>(QStringLiteral("formulaEditor")); }
    PlotListView* list() const { return m_window->findChild<PlotListView*>(QStringLiteral("plotList")); }
    View2D* view2d() const { return m_window->findChild<View2D*>(QStringLiteral("view2d")); }
    QAction* action(const char* name) const
    {
        // Gives null for an unknown name, and the callers dereference the result at once. The
        // names are those the window gives its actions, such as actionNew or actionGrid_cross.
        return m_window->findChild<QAction*>(QLatin1String(name));
    }
    void type(const QString& formula);
    QImage picture2d() const { return view2d()->grab().toImage(); }
    QImage picture3d() const;
    void addSample();

    // Shared by all tests and removed with the test object. Files of earlier tests and data rows
    // are still there when a later one runs, so tests use file names of their own or remove a
    // leftover first.
    QTemporaryDir m_dir;
    // Made in init() and deleted in cleanup(). A test may close the window but must not delete it.
    MainWindow* m_window = nullptr;
};

void TestStudio::initTestCase()
{
    // The settings path must be redirected before the first QSettings object is used, or the tests
    // would read and clear the settings of the person running them. The organisation and
    // application names are needed too, since QSettings made without arguments takes its location
    // from them.
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    QCoreApplication::setOrganizationName(QStringLiteral("ZorvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Studio"));
}

void TestStudio::init()
{
    // The settings go before the window is made, because a new window takes its recent files, view
    // options and size from them. Without this, what one test saves would change how the next one
    // starts.
    QSettings().clear();
    m_window = new MainWindow;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Xvfb has no window manager to hand out the focus.
    QApplication::setActiveWindow(m_window);
    // Key events and focus checks rely on an active window, so a failed activation is reported
    // here and not as a puzzling failure later in a test.
    QCOMPARE(QApplication::activeWindow(), m_window);
}

void TestStudio::cleanup()
{
    // Deleting the window is not closing it, so no question about unsaved changes comes up, even
    // though many tests leave a modified session.
    delete m_window;
    m_window = nullptr;
}

// Types into the editor and presses Return, as a person does.
void TestStudio::type(const QString& formula)
{
    // The text goes in at the cursor, and nothing is cleared first. After an accepted formula the
    // next call can type straight away, but a refused formula stays in the editor, so the caller
    // has to select it before typing another one.
    QWidget* e = editor();
    e->setFocus();
    QTest::keyClicks(e, formula);
    // The keys may have opened a completion popup. It is closed with Escape so that the Return
    // below submits the formula as typed and has nothing to do with a completion.
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    QTest::keyClick(e, Qt::Key_Return);
}

QImage TestStudio::picture3d() const
{
    // The 3D view draws with OpenGL, so its picture is read back from the framebuffer, while the
    // 2D view can be grabbed as an ordinary widget.
    return m_window->findChild<Zorvan::PlotsView3DES*>(QStringLiteral("view3d"))->grabFramebuffer();
}

void TestStudio::formulaLandsInItsSpace_data()
{
    QTest::addColumn<int>("startTab");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("space");

    // The rows cover both a tab that fits the formula and one that does not. x^2/4 has only x, so
    // it goes to 2D even when typed on the 3D tab, while the z in x^2+y^2+z^2=16 sends it to 3D
    // from the 2D tab.
    QTest::newRow("curve in 2D") << int(MainWindow::Tab2D) << "sin(x)" << int(Zorvan::Space2D);
    QTest::newRow("implicit curve") << int(MainWindow::Tab2D) << "x^2+y^2=25" << int(Zorvan::Space2D);
    QTest::newRow("surface in 3D") << int(MainWindow::Tab3D) << "x*y/4" << int(Zorvan::Space3D);
    QTest::newRow("surface from the 2D tab") << int(MainWindow::Tab2D) << "x^2+y^2+z^2=16"
                                             << int(Zorvan::Space3D);
    QTest::newRow("curve from the 3D tab") << int(MainWindow::Tab3D) << "x^2/4" << int(Zorvan::Space2D);
}

void TestStudio::formulaLandsInItsSpace()
{
    QFETCH(int, startTab);
    QFETCH(QString, formula);
    QFETCH(int, space);

    m_window->setCurrentTab(MainWindow::Tab(startTab));
    // Taken before the plot exists, to prove further down that the plot's colour does not already
    // occur in the axes or the grid. Otherwise counting its pixels would show nothing.
    const QImage empty2d = picture2d();
    type(formula);

    Zorvan::PlotsModel* model = m_window->plotsModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data(Zorvan::PlotsModel::SpaceDimensionRole).toInt(), space);
    QCOMPARE(list()->model()->rowCount(), 1);
    QCOMPARE(list()->currentIndex().row(), 0);
    // The tab must follow the space of the plot, not the tab typed in: index 0 is 2D and index 1
    // is 3D.
    QCOMPARE(int(m_window->currentTab()), space == Zorvan::Space2D ? 0 : 1);
    // A plot of the other space is drawn there, with a note.
    const bool moved = startTab != (space == Zorvan::Space2D ? 0 : 1);
    // The message is compared with `moved` in both directions. For the sphere typed on the 2D tab,
    // startTab 0 differs from the expected 1, so "3D tab" must appear; for sin(x) on the 2D tab
    // the note must be absent.
    QCOMPARE(m_window->statusBar()->currentMessage().contains(space == Zorvan::Space2D ? QLatin1String("2D tab") : QLatin1String("3D tab")),
             moved);
    QCOMPARE(list()->model()->index(0, PlotListModel::SpaceColumn).data().toString(),
             space == Zorvan::Space2D ? QStringLiteral("2D") : QStringLiteral("3D"));
    QVERIFY(!m_window->findChild<QLabel*>(QStringLiteral("formulaMessage"))->isVisible());
    QVERIFY(m_window->isModified());

    const QColor color = colorOf(model, 0);
    QCOMPARE(countNear(empty2d, color), 0);
    if (space == Zorvan::Space2D) {
        // The curve is computed by workers after type() returns, so the picture is grabbed again
        // until it shows or the try macro times out.
        QTRY_VERIFY(countNear(picture2d(), color) > 100);
    } else {
        // A surface must leave the 2D picture untouched, even when its formula was typed on the 2D
        // tab.
        QVERIFY(countNear(picture2d(), color) == 0);
        // Surfaces are shaded: their pixels keep the colour's hue, and go with the plot.
        int shown = 0;
        QTRY_VERIFY((shown = countHue(picture3d(), color)) > 500);
        list()->model()->setData(list()->model()->index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
        QTRY_VERIFY(countHue(picture3d(), color) < shown / 20);
    }
}

void TestStudio::badFormulaAddsNothing_data()
{
    // Each row fails for a different reason: syntax, types, number of coordinates, and an unknown
    // name. All must end the same way, with a message and no plot.
    QTest::addColumn<QString>("formula");
    QTest::newRow("unbalanced") << "sin(x))";
    QTest::newRow("wrong type") << "x+vector{1,2}";
    // Beside x, y and z a name is a parameter; no plot type draws four coordinates.
    QTest::newRow("no plot type has four coordinates") << "t->vector{t,t^2,t^3,t^4}";
    QTest::newRow("unknown function") << "nosuchfunction(x)";
}

void TestStudio::badFormulaAddsNothing()
{
    QFETCH(QString, formula);
    // One good plot comes first, so the test shows that a refused formula leaves existing rows
    // alone and does not merely find an empty list.
    type(QStringLiteral("x"));
    QCOMPARE(m_window->plotsModel()->rowCount(), 1);
    const int commands = m_window->undoStack()->count();

    type(formula);
    auto* message = m_window->findChild<QLabel*>(QStringLiteral("formulaMessage"));
    QVERIFY(message->isVisible());
    QVERIFY(!message->text().isEmpty());
    QCOMPARE(m_window->plotsModel()->rowCount(), 1);
    // A refused formula must not leave a command behind either, since undoing it would appear to
    // do nothing.
    QCOMPARE(m_window->undoStack()->count(), commands);

    // The next good formula clears the message.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("x^3"));
    QCOMPARE(m_window->plotsModel()->rowCount(), 2);
    QVERIFY(!message->isVisible());
}

void TestStudio::hideRecolourRemoveAndUndo()
{
    type(QStringLiteral("x/2"));
    PlotListView* l = list();
    QAbstractItemModel* model = l->model();
    const QColor first = colorOf(model, 0);
    // Waits for the first picture of the curve. After that, the recolouring and hiding below are
    // checked without waiting, because they need no new computation and have to show in the very
    // next grab.
    QTRY_VERIFY(countNear(picture2d(), first) > 100);

    // Recolour through the swatch.
    const QColor orange(255, 140, 0);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->swatchRect(model->index(0, 0)).center());
    // The dialog can be found after the click has returned, so it does not block the test, and
    // accept() is what applies the colour.
    auto* dialog = m_window->findChild<QColorDialog*>(QStringLiteral("plotColorDialog"));
    QVERIFY(dialog);
    dialog->setCurrentColor(orange);
    dialog->accept();
    QCOMPARE(colorOf(model, 0), orange);
    QVERIFY(countNear(picture2d(), orange) > 100);
    QCOMPARE(countNear(picture2d(), first), 0);

    // Hide with the check box.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->checkBoxRect(model->index(0, 0)).center());
    // The undo stack now holds three commands: add, recolour and hide. The removal below becomes
    // the fourth, and the undo and redo steps at the end count on exactly this order.
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(countNear(picture2d(), orange), 0);

    // Delete in the editor edits the formula, not the list.
    editor()->setFocus();
    // The text is typed without Return, so it stays in the editor as a draft. Home and Delete then
    // remove its first letter, and the row count shows that the key did not reach the list's own
    // Delete handling.
    QTest::keyClicks(editor(), QStringLiteral("x+1"));
    QTest::keyClick(editor(), Qt::Key_Home);
    QTest::keyClick(editor(), Qt::Key_Delete);
    QCOMPARE(model->rowCount(), 1);

    // Remove with Delete.
    l->setFocus();
    l->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(l, Qt::Key_Delete);
    QCOMPARE(model->rowCount(), 0);

    // Undo brings back each step, redo takes it again.
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier);
    // The first undo brings the plot back as it was when removed, that is still hidden, so its row
    // is there but its colour is not in the picture. The second shows it, the third restores the
    // first colour, and the fourth takes back the adding.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(countNear(picture2d(), orange), 0);
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(countNear(picture2d(), orange) > 100);
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(colorOf(model, 0), first);
    QVERIFY(countNear(picture2d(), first) > 100);
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(model->rowCount(), 0);
    // With every command undone, the session counts as unmodified again, though its commands can
    // still be redone.
    QVERIFY(!m_window->isModified());

    // Two redos repeat the adding and the recolouring, which gives orange. The next two repeat the
    // hiding and the removal, which leaves no row.
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(colorOf(model, 0), orange);
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(model->rowCount(), 0);
}

void TestStudio::listEditsAreUndoable_data()
{
    // `after` is what the cell must show once the edit is over. Where it equals the old text the
    // edit was refused, and the test works out from that whether to expect an undo command. f0 and
    // f1 are the names the two plots are given when they are added.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("name") << 0 << "wave" << "wave";
    QTest::newRow("formula") << 1 << "cos(x)" << "cos(x)";
    QTest::newRow("empty name is refused") << 0 << "" << "f0";
    QTest::newRow("name of another plot is refused") << 0 << "f1" << "f0";
}

void TestStudio::listEditsAreUndoable()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    type(QStringLiteral("sin(x)"));
    type(QStringLiteral("x^2"));
    QAbstractItemModel* model = list()->model();
    const QModelIndex index = model->index(0, column);
    const QString before = index.data().toString();
    // Taken after both plots were added, so the comparison at the end counts only the command of
    // the edit itself.
    const int commands = m_window->undoStack()->count();

    PlotListView* l = list();
    const QPoint at = l->visualRect(index).center() + QPoint(12, 0);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(l->currentIndex(), index);
    QTest::keyClick(l, Qt::Key_F2);
    // The in-place editor is found through the focus, and must be a line edit inside the list.
    // This also fails if F2 opened nothing and the focus stayed on the list.
    QWidget* lineEdit = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(lineEdit) && l->isAncestorOf(lineEdit));
    QTest::keyClick(lineEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lineEdit, Qt::Key_Delete);
    QTest::keyClicks(lineEdit, typed);
    QTest::keyClick(lineEdit, Qt::Key_Return);

    // The list commits an edit through the event loop.
    QTRY_VERIFY(!l->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == l);
    QCOMPARE(model->index(0, column).data().toString(), after);
    // The second row is checked as well, so an edit that lands in the wrong row or changes both is
    // noticed.
    QCOMPARE(model->index(1, column).data().toString(), column == 0 ? QStringLiteral("f1") : QStringLiteral("x^2"));
    const bool changed = after != before;
    // A refused name must be quoted in the status bar. The empty text is left out, because every
    // string contains it and the check would pass whatever the message said.
    if (!changed && !typed.isEmpty())
        QVERIFY(m_window->statusBar()->currentMessage().contains(typed));
    // An accepted edit is exactly one command and a refused one is none, so a single undo is
    // enough to get the old text back.
    QCOMPARE(m_window->undoStack()->count(), commands + (changed ? 1 : 0));
    if (!changed)
        return;
    m_window->undoStack()->undo();
    QCOMPARE(model->index(0, column).data().toString(), before);
    m_window->undoStack()->redo();
    QCOMPARE(model->index(0, column).data().toString(), after);
}

void TestStudio::statusShowsPointAndSlope()
{
    type(QStringLiteral("x^2/4"));
    View2D* view = view2d();
    const QSize size = view->QWidget::size();
    // Forty pixels right of the middle keeps the point away from the centre of the view, and the
    // status text is read at once because the move is handled before the call returns.
    QTest::mouseMove(view, QPoint(size.width() / 2 + 40, size.height() / 3));
    const QString status = m_window->statusBar()->currentMessage();
    QVERIFY2(status.contains(QLatin1String("x=")) && status.contains(QLatin1String("slope=")),
             qPrintable(status));
}

void TestStudio::addSample()
{
    // Leaves three plots in a fixed order that sessionRoundTrip() relies on: row 0 sin(x) and row
    // 1 the circle, both 2D, and row 2 the surface. Its last step returns to the 2D tab, so the 2D
    // picture can be grabbed afterwards.
    type(QStringLiteral("sin(x)"));
    type(QStringLiteral("x^2+y^2=9"));
    m_window->setCurrentTab(MainWindow::Tab3D);
    type(QStringLiteral("x*y/4"));

    // Clicking a plot in the list shows its tab.
    PlotListView* l = list();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(l->model()->index(0, 1)).center());
    QCOMPARE(m_window->currentTab(), MainWindow::Tab2D);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(l->model()->index(2, 1)).center());
    QCOMPARE(m_window->currentTab(), MainWindow::Tab3D);
    m_window->setCurrentTab(MainWindow::Tab2D);
}

void TestStudio::sessionRoundTrip()
{
    addSample();
    QAbstractItemModel* model = list()->model();
    // Each plot gets a different change, a name, a hidden state and a colour, so a field that is
    // not saved or lands on the wrong plot shows up in the comparison after opening.
    model->setData(model->index(0, 0), QStringLiteral("wave"), Qt::EditRole);
    model->setData(model->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    model->setData(model->index(2, 0), QColor(10, 200, 30), Qt::DecorationRole);
    action("actionPiTicks")->trigger();
    action("actionAngles_degrees")->trigger();
    action("actionGrid_cross")->trigger();
    action("actionStyle_lines")->trigger();
    view2d()->zoomIn();
    // Taken after all changes, the zoom included. Everything below is measured against this value
    // and not against constants.
    const Session before = m_window->session();
    QCOMPARE(before.plots.size(), 3);

    const QString path = m_dir.filePath(QStringLiteral("roundtrip.json"));
    QVERIFY(m_window->saveSession(path));
    QVERIFY(!m_window->isModified());
    QCOMPARE(m_window->recentFiles().value(0), QFileInfo(path).absoluteFilePath());

    // The session was just saved, so New asks nothing here; a question would block the test, as no
    // answer is prepared.
    action("actionNew")->trigger();
    QCOMPARE(m_window->plotsModel()->rowCount(), 0);
    QVERIFY(m_window->sessionPath().isEmpty());
    // The action is a toggle. New leaves the view options as they were, so triggering it again
    // switches pi ticks off. With the other grid this makes sure that what is found after opening
    // comes from the file and was not merely left over.
    action("actionPiTicks")->trigger();
    action("actionGrid_square")->trigger();

    // Opened again from File > Open Recent, dropping the changed view settings.
    auto* recent = m_window->findChild<QMenu*>(QStringLiteral("recentMenu"));
    QVERIFY(recent);
    // The signal is sent by hand because the menu is never opened on screen, and its actions are
    // triggered directly.
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().first()->toolTip(), QFileInfo(path).absoluteFilePath());
    // The view options changed above count as unsaved changes even without any plot, so opening
    // asks first and Discard lets it go on.
    answerModal(QMessageBox::Discard, [&] { recent->actions().first()->trigger(); });
    QCOMPARE(m_window->sessionPath(), QFileInfo(path).absoluteFilePath());
    const Session after = m_window->session();
    QCOMPARE(after.plots.size(), before.plots.size());
    for (int i = 0; i < before.plots.size(); ++i)
        QVERIFY2(after.plots.at(i) == before.plots.at(i), qPrintable(after.plots.at(i).formula));
    QVERIFY(after.view == before.view);
    QVERIFY(action("actionPiTicks")->isChecked());
    QVERIFY(action("actionGrid_cross")->isChecked());
    QCOMPARE(view2d()->scaleMode(), Zorvan::PiScale);
    QCOMPARE(view2d()->angleMode(), Zorvan::DegreeAngles);
    QCOMPARE(m_window->findChild<Zorvan::PlotsView3DES*>(QStringLiteral("view3d"))->plotStyle(),
             Zorvan::LinesPlotStyle);
    // The edges are compared one by one. QCOMPARE treats doubles as equal within a small relative
    // tolerance, and a failure names the edge that differs.
    QCOMPARE(after.viewport.left(), before.viewport.left());
    QCOMPARE(after.viewport.top(), before.viewport.top());
    QCOMPARE(after.viewport.width(), before.viewport.width());
    QCOMPARE(after.viewport.height(), before.viewport.height());
    QVERIFY(!m_window->isModified());
    // Opening a session is not an undoable step: the stack starts empty, and with it the session
    // is unmodified.
    QCOMPARE(m_window->undoStack()->count(), 0);
    // The circle was unchecked before saving. Its colour must be missing while that of sin(x)
    // shows, which proves that the hidden state reached the view and not only the model.
    QCOMPARE(countNear(picture2d(), before.plots.at(1).color), 0);
    QVERIFY(countNear(picture2d(), before.plots.at(0).color) > 100);

    // View > Reset View goes back to the default viewport.
    action("actionResetView")->trigger();
    QCOMPARE(m_window->session().viewport, Session::defaultViewport());
}

// The plots model's definitions and their slider ranges are saved and opened again; a session
// without definitions keeps the form it had before there were any.
void TestStudio::definitionsRoundTrip()
{
    Zorvan::PlotsModel* plots = m_window->plotsModel();
    // Definitions are rows of the same model as plots. Their text comes back in a normal form, so
    // the a=2 entered here is compared below as "a := 2", and f(x)=x^2+1 as "f := x->x^2+1".
    QVERIFY(plots->setDefinition(QStringLiteral("a=2")));
    QVERIFY(plots->setDefinition(QStringLiteral("f(x)=x^2+1")));
    const QModelIndex a = plots->indexForDefinition(QStringLiteral("a"));
    // With the maximum raised first, the minimum of 20 does not meet an older maximum below it, so
    // the range has an extent after each call. The value 2 lies outside 20 to 40 on purpose: the
    // range belongs to the slider, and the value must come back unchanged.
    QVERIFY(plots->setData(a, 40., Zorvan::PlotsModel::MaximumRole));
    QVERIFY(plots->setData(a, 20., Zorvan::PlotsModel::MinimumRole));
    QVERIFY(plots->setData(a, 0.5, Zorvan::PlotsModel::StepRole));
    QVERIFY(plots->setData(a, true, Zorvan::PlotsModel::ParameterRole));
    type(QStringLiteral("sin(x)"));
    const Session before = m_window->session();
    QCOMPARE(before.plots.size(), 1);
    QCOMPARE(before.definitions.size(), 2);
    QCOMPARE(before.definitions.at(0).text, QStringLiteral("a := 2"));
    QCOMPARE(before.definitions.at(1).text, QStringLiteral("f := x->x^2+1"));

    const QString path = m_dir.filePath(QStringLiteral("definitions.json"));
    QVERIFY(m_window->saveSession(path));
    action("actionNew")->trigger();
    // Zero rows means that New dropped the definitions along with the plot, so what is found after
    // opening was read from the file.
    QCOMPARE(plots->rowCount(), 0);
    QVERIFY(m_window->openSession(path));
    const Session after = m_window->session();
    QVERIFY(after.plots == before.plots);
    QVERIFY(after.definitions == before.definitions);
    const QModelIndex opened = plots->indexForDefinition(QStringLiteral("a"));
    QCOMPARE(opened.data(Zorvan::PlotsModel::MinimumRole), QVariant(20.));
    QCOMPARE(opened.data(Zorvan::PlotsModel::MaximumRole), QVariant(40.));
    QVERIFY(opened.data(Zorvan::PlotsModel::ParameterRole).toBool());
    // The value is read from the variables used for evaluation and not from the row's text, so the
    // definition must be in force after opening and not only displayed.
    QCOMPARE(plots->variables()->valueExpression(QStringLiteral("a")).toReal().value(), 2.);

    Session plain;
    plain.plots = before.plots;
    // The key is left out of the JSON altogether when there are no definitions; an empty list
    // would fail here.
    QVERIFY(!SessionFile::toJson(plain).contains("definitions"));
}

// View > Fit to Curves: sin(x) fills the height instead of sitting flat in the square view;
// Reset View brings back equal scales.
void TestStudio::fitToCurves()
{
    type(QStringLiteral("sin(x)"));
    // The viewport has y growing upwards: top() is the larger value, bottom() the smaller, and
    // height() is negative. That is why heights are compared through std::abs.
    const QRectF before = view2d()->currentViewport();
    action("actionFitView")->trigger();
    const QRectF fitted = view2d()->currentViewport();
    QCOMPARE(fitted.left(), before.left());
    // sin(x) runs from -1 to 1. The fitted range must go beyond both values, so the crests are not
    // cut, and yet be less than 3 high. A range of -1.1 to 1.1 would pass with a height of 2.2.
    QVERIFY2(std::abs(fitted.height()) < 3 && fitted.top() > 1 && fitted.bottom() < -1,
             qPrintable(QStringLiteral("%1 .. %2").arg(fitted.bottom()).arg(fitted.top())));
    action("actionResetView")->trigger();
    QVERIFY(view2d()->keepAspectRatio());
    QVERIFY(std::abs(view2d()->currentViewport().height()) > 10);
}

// A definition's row edited in the list goes to the model as it stands: no plot is built from it
// and no draft is kept.
void TestStudio::definitionRowEditsPassThrough()
{
    Zorvan::PlotsModel* plots = m_window->plotsModel();
    QVERIFY(plots->setDefinition(QStringLiteral("a=2")));
    // A row number of the plots model is used for the list model below, which relies on both
    // numbering their rows alike.
    const int row = plots->indexForDefinition(QStringLiteral("a")).row();
    QAbstractItemModel* model = list()->model();
    QVERIFY(model->setData(model->index(row, 1), QStringLiteral("a=5")));
    QCOMPARE(plots->variables()->valueExpression(QStringLiteral("a")).toReal().value(), 5.);
    // The incomplete text is refused with false, and the variable keeps the 5 of the edit before.
    // A plot's row behaves differently: there a wrong formula is kept as a draft, which is why the
    // test ends by checking that draft() is empty.
    QVERIFY(!model->setData(model->index(row, 1), QStringLiteral("a=")));
    QCOMPARE(plots->variables()->valueExpression(QStringLiteral("a")).toReal().value(), 5.);
    QCOMPARE(list()->model()->rowCount(), 1);
    QVERIFY(qobject_cast<PlotListModel*>(model)->draft(row).isEmpty());
}

void TestStudio::newAsksBeforeDropping()
{
    type(QStringLiteral("sin(x)"));
    QVERIFY(m_window->isModified());

    // Cancel must leave the plot in place, and the session stays modified, so the same action asks
    // again on the next line.
    answerModal(QMessageBox::Cancel, [&] { action("actionNew")->trigger(); });
    QCOMPARE(m_window->plotsModel()->rowCount(), 1);
    answerModal(QMessageBox::Discard, [&] { action("actionNew")->trigger(); });
    QCOMPARE(m_window->plotsModel()->rowCount(), 0);
    QVERIFY(!m_window->isModified());

    // Closing asks as well; a cancelled close keeps the window.
    type(QStringLiteral("cos(x)"));
    // close() returns false when the question is cancelled. The check runs inside the lambda
    // because the call only returns after the box was answered.
    answerModal(QMessageBox::Cancel, [&] { QVERIFY(!m_window->close()); });
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->plotsModel()->rowCount(), 1);
}

void TestStudio::refusedFileKeepsSession_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // A complete session that would be accepted as it is. Most rows spoil one place of its JSON
    // text, so what gets the file refused is that place alone.
    Session sample;
    sample.plots.append({QStringLiteral("x^3"), QStringLiteral("cube"), Qt::red, true, Zorvan::Space2D});
    sample.plots.append({QStringLiteral("cos(x)"), QStringLiteral("c"), Qt::blue, false, Zorvan::Space2D});
    sample.definitions.append({QStringLiteral("k := 2"), -10, 10, 0.5, true});
    const QByteArray good = SessionFile::toJson(sample);
    // Replaces every match in a copy of the good text. The patterns must fit the text toJson()
    // writes, including the space after each colon. A pattern that no longer matches leaves a good
    // file, which is then opened, and the row fails. The quote before max keeps "max" from
    // matching inside "xmax".
    auto with = [&](const char* from, const char* to) {
        QByteArray text = good;
        return text.replace(from, to);
    };

    QTest::newRow("not JSON") << QByteArray("plots: x^2\n") << "damaged or incomplete";
    QTest::newRow("empty") << QByteArray() << "damaged or incomplete";
    // Two thirds of the text ends in the middle of the JSON, as a file does whose writing was
    // interrupted.
    QTest::newRow("truncated") << good.left(good.size() * 2 / 3) << "damaged or incomplete";
    QTest::newRow("other JSON") << QByteArray("{\"plots\": []}") << "not a Zorvan session";
    QTest::newRow("array") << QByteArray("[1, 2]") << "not a Zorvan session";
    QTest::newRow("newer version") << with("\"version\": 1", "\"version\": 7") << "newer format";
    QTest::newRow("fractional version") << with("\"version\": 1", "\"version\": 1.5") << "version";
    QTest::newRow("formula not text") << with("\"formula\": \"x^3\"", "\"formula\": 3") << "plot 1";
    QTest::newRow("bad colour") << with("\"#ff0000ff\"", "\"reddish\"") << "colour";
    QTest::newRow("bad space") << with("\"space\": \"2d\"", "\"space\": \"4d\"") << "space";
    // With xmin at -10 this gives a viewport of width 0, which cannot be drawn at any scale.
    QTest::newRow("empty viewport") << with("\"xmax\": 10", "\"xmax\": -10") << "viewport";
    QTest::newRow("definition without text") << with("\"text\": \"k := 2\"", "\"text\": 2") << "definition 1";
    // The definition's minimum is -10, so a maximum of -20 turns the range upside down.
    QTest::newRow("definition of an empty range") << with("\"max\": 10", "\"max\": -20") << "definition 1";
    QTest::newRow("step that does not advance") << with("\"step\": 0.5", "\"step\": 0") << "definition 1";
    // The old list is handed to an unknown key, so the text stays valid JSON and only the type of
    // "definitions" is wrong.
    QTest::newRow("definitions not a list") << with("\"definitions\": [", "\"definitions\": 5, \"unused\": [") << "definitions are not a list";
    // Both edges are finite doubles, but the width 1e308 - (-1e308) exceeds the largest double,
    // about 1.8e308, and becomes infinite. A check of the edges alone would let it through.
    QTest::newRow("viewport 2e308 wide") << with("\"xmax\": 10", "\"xmax\": 1e308").replace("\"xmin\": -10", "\"xmin\": -1e308")
                                         << "too wide or too narrow";
    // 1e-320 is above zero but below the smallest normal double, about 2.2e-308, so a test for a
    // positive width alone would accept it.
    QTest::newRow("viewport 1e-320 wide") << with("\"xmax\": 10", "\"xmax\": 1e-320").replace("\"xmin\": -10", "\"xmin\": 0")
                                          << "too wide or too narrow";
    // The added brace is never closed, so the text is no longer JSON, and the message is the one
    // for damaged files and not one about the plots.
    QTest::newRow("plots not a list") << with("\"plots\": [", "\"plots\": {\"a\": [") << "damaged";
}

void TestStudio::refusedFileKeepsSession()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    // One plot is saved and one is added after it, so the refused file meets a session with a
    // path, unsaved changes and two undo steps. Each of these is checked afterwards.
    type(QStringLiteral("sin(x)"));
    const QString kept = m_dir.filePath(QStringLiteral("kept.json"));
    QVERIFY(m_window->saveSession(kept));
    type(QStringLiteral("x^2"));
    const Session before = m_window->session();

    const QString path = m_dir.filePath(QStringLiteral("refused.json"));
    writeFile(path, content);
    // The spy has to exist before the file is opened, or it would miss the signal, which is sent
    // during openSession().
    QSignalSpy problems(m_window, &MainWindow::problem);
    QVERIFY(!m_window->openSession(path));

    QCOMPARE(problems.count(), 1);
    QVERIFY2(problems.at(0).at(0).toString().contains(message), qPrintable(problems.at(0).at(0).toString()));
    const Session after = m_window->session();
    QCOMPARE(after.plots.size(), 2);
    // The refused file must not be taken over in part: plots, path, modified state and undo steps
    // are all those from before the attempt.
    QVERIFY(after.plots == before.plots);
    QCOMPARE(m_window->sessionPath(), QFileInfo(kept).absoluteFilePath());
    QVERIFY(m_window->isModified());
    QCOMPARE(m_window->undoStack()->count(), 2);
    auto* box = m_window->findChild<QMessageBox*>(QStringLiteral("problemBox"));
    // The box is up although openSession() has returned, so it does not block. It is closed here
    // to leave nothing open on the window.
    QVERIFY(box && box->isVisible());
    box->close();
}

// A name far longer than people type is cut when the session is read, and the list elides it.
void TestStudio::longNamesAreCut()
{
    Session s;
    // Two million characters would be slow or impossible to lay out in a list cell. The session is
    // written with the full name, so the cut has to happen on the way in.
    s.plots.append({QStringLiteral("sin(x)"), QString(2000000, QLatin1Char('n')), Qt::red, true, Zorvan::Space2D});
    const QString path = m_dir.filePath(QStringLiteral("long-name.json"));
    QVERIFY(SessionFile::save(path, s, nullptr));
    QVERIFY(m_window->openSession(path));
    const QString name = m_window->plotsModel()->index(0, 0).data().toString();
    // The exact limit is expected, not just a shorter name. Even the cut name is wider than its
    // column, so eliding is still needed.
    QCOMPARE(name.size(), SessionFile::MaxNameLength);
    QCOMPARE(list()->textElideMode(), Qt::ElideRight);
    QVERIFY(list()->columnWidth(0) < QFontMetrics(list()->font()).horizontalAdvance(name));
}

void TestStudio::badFormulaInGoodSessionIsReported()
{
    Session s;
    // Good and bad formulas alternate: the unclosed sin(x and the four-variable sum stand between
    // two good plots. The last plot must still be loaded after the failures before it.
    s.plots.append({QStringLiteral("sin(x)"), QStringLiteral("a"), Qt::red, true, Zorvan::Space2D});
    s.plots.append({QStringLiteral("sin(x"), QStringLiteral("b"), Qt::green, true, Zorvan::Space2D});
    s.plots.append({QStringLiteral("x+y+z+w"), QStringLiteral("c"), Qt::green, true, Zorvan::Space3D});
    s.plots.append({QStringLiteral("x^2"), QStringLiteral("d"), Qt::blue, true, Zorvan::Space2D});
    const QString path = m_dir.filePath(QStringLiteral("partly.json"));
    writeFile(path, SessionFile::toJson(s));

    QSignalSpy problems(m_window, &MainWindow::problem);
    QVERIFY(m_window->openSession(path));
    // Both failures are reported in one message, not one each.
    QCOMPARE(problems.count(), 1);
    const QString text = problems.at(0).at(0).toString();
    // The quote after sin(x matters: without it, the good formula sin(x) of the first plot would
    // satisfy the search too.
    QVERIFY2(text.contains(QLatin1String("sin(x\"")) && text.contains(QLatin1String("x+y+z+w")), qPrintable(text));
    const Session loaded = m_window->session();
    QCOMPARE(loaded.plots.size(), 2);
    QCOMPARE(loaded.plots.at(0).name, QStringLiteral("a"));
    QCOMPARE(loaded.plots.at(1).name, QStringLiteral("d"));
    // The session now differs from the file by the two dropped plots, so it counts as modified,
    // and leaving it asks first.
    QVERIFY(m_window->isModified());
    m_window->findChild<QMessageBox*>(QStringLiteral("problemBox"))->close();
}

void TestStudio::galleryAddsExamples_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("space");
    QTest::newRow("plane curve by Add") << "sine" << false << int(Zorvan::Space2D);
    QTest::newRow("surface by double click") << "saddle" << true << int(Zorvan::Space3D);
}

void TestStudio::galleryAddsExamples()
{
    QFETCH(QString, example);
    QFETCH(bool, doubleClick);
    QFETCH(int, space);

    GalleryDock* gallery = m_window->gallery();
    QVERIFY(gallery->isVisible());
    QVERIFY(gallery->count() > 20);
    QListView* l = gallery->list();
    QModelIndexList found;
    for (int row = 0; row < l->model()->rowCount(); ++row) {
        const QModelIndex index = l->model()->index(row, 0);
        // An entry reads as the name, a spaced dash and a description. With the dash in the
        // search, an entry whose name merely begins with "sine" does not match, and exactly one
        // entry must remain.
        if (index.data().toString().startsWith(example + QStringLiteral(" \u2014 ")))
            found.append(index);
    }
    QCOMPARE(found.size(), 1);
    // mouseClick() needs a point within the viewport, so the entry is scrolled into view before
    // its rectangle is asked for.
    l->scrollTo(found.first());
    const QPoint at = l->visualRect(found.first()).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(l->currentIndex(), found.first());

    // The preview shows the example in blue.
    const char* previewName = space == Zorvan::Space2D ? "galleryPreview2d" : "galleryPreview3d";
    auto* preview = gallery->findChild<QWidget*>(QLatin1String(previewName));
    QVERIFY(preview && preview->isVisible());
    if (space == Zorvan::Space2D) {
        QTRY_VERIFY(countNear(preview->grab().toImage(), Qt::blue, 10) > 50);
    } else {
        // The preview turns as dragged.
        auto* view = qobject_cast<Zorvan::PlotsView3DES*>(preview);
        // The view turns one degree about z for each pixel dragged to the right, so the 30 pixels
        // below add 30 to the third angle.
        const QVector3D angles = view->rotationAngles();
        drag(view, QPoint(10, 10), QPoint(40, 10));
        QCOMPARE(view->rotationAngles(), angles + QVector3D(0, 0, 30));
    }

    if (doubleClick)
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(gallery->findChild<QPushButton*>(QStringLiteral("galleryAdd")), Qt::LeftButton);
    Zorvan::PlotsModel* model = m_window->plotsModel();
    QCOMPARE(model->rowCount(), 1);
    // The plot takes the example's name as long as it is free. Further down the same example is
    // added again, and the second plot must get a different name.
    QCOMPARE(model->index(0, 0).data().toString(), example);
    QCOMPARE(model->index(0, 0).data(Zorvan::PlotsModel::SpaceDimensionRole).toInt(), space);
    // The gallery may describe an example as a definition, but the row must hold only the formula.
    QVERIFY(!model->index(0, 1).data().toString().contains(QLatin1String(":=")));
    QCOMPARE(int(m_window->currentTab()), space == Zorvan::Space2D ? 0 : 1);
    if (space == Zorvan::Space2D)
        QTRY_VERIFY(countNear(picture2d(), colorOf(model, 0)) > 100);
    else
        QTRY_VERIFY(countHue(picture3d(), colorOf(model, 0)) > 500);

    // A second time gets a name of its own; undo takes it back.
    gallery->addSelected();
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(model->index(1, 0).data().toString() != example);
    m_window->undoStack()->undo();
    QCOMPARE(model->rowCount(), 1);
}

void TestStudio::helpShowsTheLanguage()
{
    action("actionLanguage")->trigger();
    auto* text = m_window->findChild<QTextBrowser*>(QStringLiteral("languageText"));
    QVERIFY(text && text->isVisible());
    QVERIFY(text->toPlainText().contains(QLatin1String("sin")));
    // Formatted: the headings are headings, not lines that start with '#'.
    int headings = 0;
    // Goes through the document as it was laid out. A block that still starts with '#' would mean
    // that the Markdown was inserted as plain text. The comparison on headingLevel() adds 1 for
    // each heading and 0 otherwise.
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
        QVERIFY2(!b.text().startsWith(QLatin1Char('#')), qPrintable(b.text()));
        headings += b.blockFormat().headingLevel() > 0;
    }
    // Without a lower bound, a help text that lost its formatting marks entirely would pass the
    // loop above.
    QVERIFY(headings >= 3);
}

// The guide, in English and German, is for people who type formulas: every example in its table
// plots in the space the table gives.
void TestStudio::guideExamplesPlot_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

void TestStudio::guideExamplesPlot()
{
    QFETCH(QString, language);
    const QString path = MainWindow::guidePath(QLocale(language));
    // Both directions are checked: German must give the _de file, and English must not.
    QCOMPARE(path.endsWith(QLatin1String("_de.md")), language == QLatin1String("de"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    QVERIFY(!guide.contains(QLatin1String("Expression::")));
    // Matches table rows such as | `sin(x)` | 2D | and captures the formula and the space. The
    // multiline option lets ^ match at every line start and not only at the beginning of the text.
    const QRegularExpression row(QStringLiteral("^\\| `([^`]+)` \\| (2D|3D) \\|"), QRegularExpression::MultilineOption);
    int examples = 0;
    for (auto it = row.globalMatch(guide); it.hasNext(); ++examples) {
        const QRegularExpressionMatch m = it.next();
        PlotState plot;
        plot.formula = m.captured(1);
        plot.space = m.captured(2) == QLatin1String("3D") ? Zorvan::Space3D : Zorvan::Space2D;
        QStringList errors;
        // Plots::create() builds the graph without any window. The unique_ptr takes the result
        // over and frees it in each round, and a null result means that the formula does not fit
        // the space the guide gives, with the reasons in `errors`.
        std::unique_ptr<Zorvan::FunctionGraph> graph(Plots::create(plot, &errors));
        QVERIFY2(graph, qPrintable(plot.formula + QLatin1String(": ") + errors.join(QLatin1Char(' '))));
    }
    // Guards against a table whose layout changed: the expression would then match nothing, and
    // the loop would pass without testing one example.
    QVERIFY(examples >= 10);
}

void TestStudio::settingsPersist()
{
    type(QStringLiteral("sin(x)"));
    const QString path = m_dir.filePath(QStringLiteral("recent.json"));
    QVERIFY(m_window->saveSession(path));
    // The options and the size are changed after saving, so they cannot come from the session
    // file. They also make the session modified, which is why closing asks below.
    action("actionGrid_horizontal")->trigger();
    action("actionAngles_gradians")->trigger();
    m_window->resize(900, 640);
    // The window is only closed and not deleted, as cleanup() still deletes it. The settings are
    // written by now, because the second window reads them while the first still exists.
    answerModal(QMessageBox::Discard, [&] { QVERIFY(m_window->close()); });

    MainWindow second;
    QCOMPARE(second.recentFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
    QVERIFY(second.findChild<QAction*>(QStringLiteral("actionGrid_horizontal"))->isChecked());
    QVERIFY(second.findChild<QAction*>(QStringLiteral("actionAngles_gradians"))->isChecked());
    QCOMPARE(second.size(), QSize(900, 640));
    // Only settings persist from one window to the next; the plots belong to session files, and a
    // new window starts without any.
    QCOMPARE(second.plotsModel()->rowCount(), 0);
}

void TestStudio::exportPicture_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("start");
    // `start` holds the first bytes that identify each format, so a file with the right name but
    // the wrong content is noticed. In "\x89PNG" the hex escape ends at P, which is not a hex
    // digit.
    QTest::newRow("2d png") << 0 << "plot.png" << QByteArray("\x89PNG");
    QTest::newRow("2d svg") << 0 << "plot.svg" << QByteArray("<?xml");
    QTest::newRow("2d pdf") << 0 << "plot.pdf" << QByteArray("%PDF");
    QTest::newRow("3d png") << 1 << "surface.png" << QByteArray("\x89PNG");
    QTest::newRow("3d pdf") << 1 << "surface.pdf" << QByteArray("%PDF");
    QTest::newRow("3d stl") << 1 << "surface.stl" << QByteArray("solid");
    QTest::newRow("3d x3d") << 1 << "surface.x3d" << QByteArray("<?xml");
    // The upper-case names show that the format is chosen without regard to case, while the file
    // keeps its name exactly as given.
    QTest::newRow("2d upper-case SVG") << 0 << "PLOT.SVG" << QByteArray("<?xml");
    QTest::newRow("3d upper-case PNG") << 1 << "SURFACE.PNG" << QByteArray("\x89PNG");
    QTest::newRow("3d upper-case PDF") << 1 << "Surface.PDF" << QByteArray("%PDF");
    QTest::newRow("3d upper-case STL") << 1 << "Surface.Stl" << QByteArray("solid");
}

void TestStudio::exportPicture()
{
    QFETCH(int, tab);
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    m_window->setCurrentTab(MainWindow::Tab(tab));
    type(tab == 0 ? QStringLiteral("sin(x)") : QStringLiteral("x*y/4"));
    QCOMPARE(int(m_window->currentTab()), tab);
    // The format must also be on offer in the file dialog, where the filters are in lower case,
    // hence toLower() for names such as PLOT.SVG.
    QVERIFY(m_window->pictureFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.") + QFileInfo(file).suffix().toLower()));
    const QString path = m_dir.filePath(file);
    // Hidden files are listed as well, so a temporary file left behind by the export would turn up
    // in the comparison below.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY(m_window->exportPicture(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(start.size()) == start);
    // The file has the name that was asked for, and nothing else is left beside it.
    QStringList expected = before;
    // The name is added only if it is not there yet, since exporting over an existing file does
    // not add an entry. Both lists are sorted because the appended name lands at the end.
    if (!expected.contains(file))
        expected.append(file);
    expected.sort();
    QStringList after = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.sort();
    QCOMPARE(after, expected);
    if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        const QImage image(path);
        const QColor color = colorOf(m_window->plotsModel(), 0);
        if (tab == 0) {
            // Without a size given, the picture has the size of the view.
            QCOMPARE(image.size(), view2d()->QWidget::size());
            QVERIFY(countNear(image, color) > 100);
        } else {
            QVERIFY(countHue(image, color) > 500);
        }
    }

    // Cleared first, so the image found afterwards can only come from this copy and not from the
    // row before.
    QGuiApplication::clipboard()->clear();
    action("actionCopyPicture")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    if (tab == 0)
        QVERIFY(countNear(copied, colorOf(m_window->plotsModel(), 0)) > 100);
    else
        QVERIFY(countHue(copied, colorOf(m_window->plotsModel(), 0)) > 500);

    QSignalSpy problems(m_window, &MainWindow::problem);
    // The first name has a format the studio does not write, the second a folder that does not
    // exist. Each must return false and report one problem, hence the count of 2.
    QVERIFY(!m_window->exportPicture(m_dir.filePath(QStringLiteral("plot.gif"))));
    QVERIFY(!m_window->exportPicture(m_dir.filePath(QStringLiteral("no/such/folder/") + file)));
    QCOMPARE(problems.count(), 2);

    // A surface file of no surface is refused, not written empty.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // A space curve is added and the surface is hidden. The 3D view still shows something, but
    // there is no mesh to write, and a third problem is reported with no file made.
    if (suffix == QLatin1String("stl") || suffix == QLatin1String("x3d")) {
        type(QStringLiteral("t->vector{cos(t), sin(t), t/4}"));
        list()->model()->setData(list()->model()->index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
        const QString none = m_dir.filePath(QStringLiteral("none.") + suffix);
        QVERIFY(!m_window->exportPicture(none));
        QVERIFY(!QFile::exists(none));
        QCOMPARE(problems.count(), 3);
    }
}

// A plot that keeps messages after its update is marked in the list, with the messages in the
// tool tip; the mark goes with the messages.
void TestStudio::rowMarksMessagesOfTheUpdate()
{
    // The line y = x+100 runs far above the default window: even at x = -10 it is at 90. The
    // update therefore keeps a message, which the row has to show as an icon.
    type(QStringLiteral("x+100"));
    QAbstractItemModel* model = list()->model();
    QTRY_VERIFY(!model->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(model->index(0, 1).data(Qt::ToolTipRole).toString().contains(QLatin1String("lies in this window")));

    // One wheel notch is 120 units, so each event turns ten notches outwards. Forty notches widen
    // the window until the line crosses it, and the new update has no message to keep.
    for (int i = 0; i < 4; ++i) {
        const QPoint at(100, 100);
        QWheelEvent wheel(at, view2d()->mapToGlobal(at), QPoint(), QPoint(0, -1200), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view2d(), &wheel);
    }
    QTRY_VERIFY(model->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model->index(0, 1).data(Qt::ToolTipRole).toString().contains(QLatin1String("lies in this window")));
}

void TestStudio::exportedNormalsFollowTheSurface_data()
{
    // The two surfaces are built in different ways: for the implicit sphere the normals belong to
    // the vertices, for the explicit surface they do not. The export has to state the right one,
    // or a viewer of the file would shade the surface wrongly.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("perVertex");
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2=16" << true;
    QTest::newRow("explicit surface") << "x*y/4" << false;
}

// The views draw shown copies of the surfaces: what they tell of their normals is what the
// surfaces computed say.
void TestStudio::exportedNormalsFollowTheSurface()
{
    QFETCH(QString, formula);
    QFETCH(bool, perVertex);
    m_window->setCurrentTab(MainWindow::Tab3D);
    type(formula);
    // The export writes what the view shows, so it has to wait until the workers have delivered
    // the surface.
    QTRY_VERIFY(!m_window->shownPlots()->isBusy());
    const QString path = m_dir.filePath(QStringLiteral("normals.x3d"));
    QVERIFY(m_window->exportPicture(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(perVertex ? "normalPerVertex='true'" : "normalPerVertex='false'"));
}

void TestStudio::screenshotOption_data()
{
    // `status` is the exit code expected: 0 for success, 1 when a session or a formula is refused,
    // 2 for a wrong option. An invalid QColor in `shown` means that no picture is examined for
    // that row.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QColor>("shown");

    const QString bad = m_dir.filePath(QStringLiteral("bad-session.json"));
    // The JSON breaks off after the opening bracket of the plots. Unlike a missing file, it can be
    // read but must be refused.
    writeFile(bad, "{\"format\": \"zorvan-session\", \"version\": 1, \"plots\": [");
    QTest::newRow("example session") << QStringList{QStringLiteral(ZORVAN_STUDIO_EXAMPLE)} << 0
                                     << QColor(0x1f, 0x77, 0xb4);
    QTest::newRow("formulas") << QStringList{QStringLiteral("-x^2/4"), QStringLiteral("sin(x)")} << 0
                              << QColor(0x1f, 0x77, 0xb4);
    QTest::newRow("example session, 3D tab")
        << QStringList{QStringLiteral(ZORVAN_STUDIO_EXAMPLE), QStringLiteral("--tab"), QStringLiteral("3d")} << 0
        << QColor(0x94, 0x67, 0xbd);
    QTest::newRow("refused session") << QStringList{bad} << 1 << QColor();
    // The good formula is still drawn and the picture written, but the exit code tells that the
    // other one failed.
    QTest::newRow("bad formula") << QStringList{QStringLiteral("sin(x)"), QStringLiteral("sin(")} << 1
                                 << QColor(0x1f, 0x77, 0xb4);
    QTest::newRow("unknown tab") << QStringList{QStringLiteral("--tab"), QStringLiteral("4d")} << 2 << QColor();
    QTest::newRow("value after =") << QStringList{QStringLiteral("sin(x)"), QStringLiteral("--tab=2d")} << 0
                                   << QColor(0x1f, 0x77, 0xb4);
    // Three thousand terms per point take a while. The picture must wait for the finished curve
    // and not show an empty or partial one.
    QTest::newRow("heavy formula drawn whole") << QStringList{QStringLiteral("sum(sin(k*x) : k=1..3000)")} << 0
                                               << QColor(0x1f, 0x77, 0xb4);
}

// The options as the parser lists them, and the time to the first frame with every plot drawn.
void TestStudio::helpAndTiming()
{
    // The studio runs as a process of its own, since options, exit codes and output can only be
    // observed from outside. The same QProcess is used twice, which works because the first run
    // has finished and its output has been read.
    QProcess studio;
    studio.start(QStringLiteral(ZORVAN_STUDIO_EXE), {QStringLiteral("--help")});
    QVERIFY(studio.waitForFinished(60000));
    QCOMPARE(studio.exitCode(), 0);
    const QByteArray help = studio.readAllStandardOutput();
    QVERIFY(help.contains("--screenshot <FILE>") && help.contains("--tab <2d|3d>") && help.contains("--timing"));

    studio.start(QStringLiteral(ZORVAN_STUDIO_EXE), {QStringLiteral("--timing"), QStringLiteral("-x^2/4"), QStringLiteral("sin(x)")});
    QVERIFY(studio.waitForFinished(60000));
    QCOMPARE(studio.exitCode(), 0);
    const QString line = QString::fromUtf8(studio.readAllStandardOutput());
    // "2 plots" at the end makes sure the time was taken with both formulas drawn and not when the
    // empty window appeared.
    QVERIFY2(QRegularExpression(QStringLiteral("^first complete frame \\d+ ms .*2 plots")).match(line).hasMatch(), qPrintable(line));
}

void TestStudio::screenshotOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QColor, shown);

    const QString shot = m_dir.filePath(QStringLiteral("shot.png"));
    // The data rows share one file name. Without removing it, a run that writes nothing could pass
    // on the picture of the row before.
    QFile::remove(shot);
    QProcess studio;
    studio.start(QStringLiteral(ZORVAN_STUDIO_EXE), arguments + QStringList{QStringLiteral("--screenshot"), shot});
    // The heavy formula takes a while in a sanitized build on a busy machine.
    QVERIFY(studio.waitForFinished(300000));
    QCOMPARE(studio.exitStatus(), QProcess::NormalExit);
    QCOMPARE(studio.exitCode(), status);
    const QByteArray errors = studio.readAllStandardError();
    if (status != 0)
        QVERIFY(errors.contains("zorvan-studio:"));
    if (shown.isValid()) {
        // A missing or unreadable file gives a null image of size 0 by 0, so the size check below
        // also catches a run that wrote no picture.
        const QImage image(shot);
        QVERIFY(image.width() >= 800 && image.height() >= 500);
        if (arguments.contains(QLatin1String("3d")))
            QVERIFY(countHue(image, shown) > 2000);
        else
            QVERIFY(countNear(image, shown, 10) > 200);
    }
}

void TestStudio::withoutDisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("default platform") << QString();
    QTest::newRow("X platform chosen") << QStringLiteral("xcb");
}

// Without a display the studio says so and ends, in place of aborting.
void TestStudio::withoutDisplay()
{
    QFETCH(QString, platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed along with DISPLAY, because a test run may have it set to a
    // platform that needs no display, and the studio would then start normally. The second row
    // puts it back as xcb, which does need one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QString shot = m_dir.filePath(QStringLiteral("nodisplay.png"));
    QProcess studio;
    studio.setProcessEnvironment(environment);
    studio.start(QStringLiteral(ZORVAN_STUDIO_EXE), {QStringLiteral("sin(x)"), QStringLiteral("--screenshot"), shot});
    QVERIFY(studio.waitForFinished(60000));
    // A process that aborts reports CrashExit, so NormalExit with code 1 is what tells an orderly
    // end from an abort.
    QCOMPARE(studio.exitStatus(), QProcess::NormalExit);
    QCOMPARE(studio.exitCode(), 1);
    QVERIFY(studio.readAllStandardError().contains("needs a display"));
    QVERIFY(!QFile::exists(shot));
}

// A drag or an arrow key turns the 3D scene at once; once an axis is picked, they turn it about
// that axis.
void TestStudio::view3dTurnsAsDragged()
{
    m_window->setCurrentTab(MainWindow::Tab3D);
    type(QStringLiteral("x*y/4"));
    auto* view = m_window->findChild<Zorvan::PlotsView3DES*>(QStringLiteral("view3d"));
    const QColor color = colorOf(m_window->plotsModel(), 0);
    QTRY_VERIFY(countHue(picture3d(), color) > 500);
    const QImage before = picture3d();
    const QVector3D angles = view->rotationAngles();

    drag(view, QPoint(20, 20), QPoint(80, 20));
    // Sixty pixels to the right give sixty degrees about z. The Down key then takes ten degrees
    // from the angle about x and leaves the other two alone.
    QCOMPARE(view->rotationAngles(), angles + QVector3D(0, 0, 60));
    QTRY_VERIFY(picture3d() != before);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->rotationAngles(), angles + QVector3D(-10, 0, 60));

    // Kept before W changes it, to show that Reset View restores the field of view as well as the
    // angles.
    const double fieldOfView = view->fieldOfView();
    QTest::keyClick(view, Qt::Key_W);
    QVERIFY(view->fieldOfView() != fieldOfView);
    action("actionResetView")->trigger();
    QCOMPARE(view->rotationAngles(), angles);
    QCOMPARE(view->fieldOfView(), fieldOfView);
    // With a fixed axis, turning no longer goes through the three angles. They stay at their reset
    // values, and the change shows only in the model view matrix.
    view->fixRotation(QVector3D(0, 0, 1));
    const QMatrix4x4 fixed = view->modelViewMatrix();
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->rotationAngles(), angles);
    QVERIFY(view->modelViewMatrix() != fixed);

    // A new session starts from the initial view, as an opened one does.
    const Zorvan::PlotsView3DES fresh;
    QTest::keyClick(view, Qt::Key_W);
    QVERIFY(view->modelViewMatrix() != fresh.modelViewMatrix());
    // New has to restore the whole camera: the matrix, the field of view, and the free rotation in
    // place of the fixed axis. The untouched view above supplies the values to compare with, so no
    // numbers are written down here.
    answerModal(QMessageBox::Discard, [&] { action("actionNew")->trigger(); });
    QCOMPARE(view->modelViewMatrix(), fresh.modelViewMatrix());
    QCOMPARE(view->fieldOfView(), fresh.fieldOfView());
    QVERIFY(!view->isRotationFixed());
    // The camera is moved before saving, yet the reopened session shows the initial view: the
    // camera is not part of what a session restores.
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_W);
    const QString path = m_dir.filePath(QStringLiteral("camera.json"));
    QVERIFY(m_window->saveSession(path));
    QVERIFY(m_window->openSession(path));
    QCOMPARE(view->modelViewMatrix(), fresh.modelViewMatrix());
    QCOMPARE(view->fieldOfView(), fresh.fieldOfView());
}

// A plot that takes seconds: the window takes keys and drags while it is computed, shows the
// work in the status bar, and Escape stops it.
void TestStudio::heavyPlotLeavesWindowAnswering()
{
    type(QStringLiteral("x/2"));
    const QColor quick = colorOf(m_window->plotsModel(), 0);
    // The quick curve has to be complete before the heavy one is added, so that isBusy()
    // afterwards speaks of the heavy plot alone.
    QTRY_VERIFY(countNear(picture2d(), quick) > 100);
    ShownPlots* shown = m_window->shownPlots();
    QVERIFY(!shown->isBusy());

    type(QStringLiteral("sum(sin(k*x) : k=1..20000)"));
    QCOMPARE(m_window->plotsModel()->rowCount(), 2);
    // The row is in the model, but its curve is still to come. The repeated isBusy() checks below
    // prove that each action was handled during the computation; on a machine fast enough to
    // finish first, they would fail.
    QVERIFY(shown->isBusy());
    const QColor heavy = colorOf(m_window->plotsModel(), 1);

    // Typing goes into the editor at once.
    QTest::keyClicks(editor(), QStringLiteral("x+1"));
    QCOMPARE(qobject_cast<QPlainTextEdit*>(editor())->toPlainText(), QStringLiteral("x+1"));
    QVERIFY(shown->isBusy());

    // A drag pans, and the quick plot follows it while the heavy one is still computed.
    const QRectF before = view2d()->definedViewport();
    drag(view2d(), QPoint(100, 100), QPoint(200, 100));
    // Dragging to the right brings smaller x values into view, so the left edge moves down.
    QVERIFY(view2d()->definedViewport().left() < before.left());
    QVERIFY(shown->isBusy());
    QVERIFY(countNear(picture2d(), quick) > 100);

    auto* progress = m_window->findChild<QWidget*>(QStringLiteral("drawingProgress"));
    // The progress display need not appear at once, so it is polled. Its text names f1, the second
    // plot, which is the one still being computed.
    QTRY_VERIFY(progress->isVisible());
    QVERIFY(shown->isBusy());
    QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("drawingProgressText"))->text().contains(QLatin1String("f1")));

    QVERIFY(action("actionStopDrawing")->isEnabled());
    // Xvfb has no window manager: the editor's help tip, shown meanwhile, took the activation.
    QApplication::setActiveWindow(m_window);
    QTest::keyClick(view2d(), Qt::Key_Escape);
    // Stopping takes effect on the shown plots at once: no waiting is allowed here, and the
    // progress display goes in the same step.
    QVERIFY(!shown->isBusy());
    QVERIFY(!progress->isVisible());
    QVERIFY(m_window->statusBar()->currentMessage().contains(QLatin1String("stopped")));
    QVERIFY(list()->model()->index(1, 1).data(Qt::ToolTipRole).toString().contains(QLatin1String("stopped")));
    QVERIFY(!list()->model()->index(1, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Nothing of the stopped work is drawn, then or later; the quick plot stays.
    QTest::qWait(300);
    // A tolerance of 10 in place of 24 keeps antialiased pixels of the other curve and the grid
    // from being taken for the heavy plot's colour.
    QCOMPARE(countNear(picture2d(), heavy, 10), 0);
    QVERIFY(countNear(picture2d(), quick) > 100);
    QVERIFY(!shown->isBusy());
}

// Work that is stopped or superseded ends at its next evaluation, long before it would have
// finished; the budget of an update, which would end it too, is lifted here.
void TestStudio::stoppedWorkEnds()
{
    struct Limits
    {
        // The limit is raised to 2^50, about 1.1e15, so the budget cannot be what ends the work.
        // Lowering the bulk size to 4 points makes each batch short, so the work comes by a place
        // where it can notice the stop more often.
        Limits() { Zorvan::AbstractFunctionGraph::setUpdateWorkLimit(qint64(1) << 50); Zorvan::setCurveBulkPoints(4); }
        // Runs on every way out of the test, including the early return of a failed QVERIFY, so
        // the process-wide limits do not leak into later tests.
        ~Limits() { Zorvan::AbstractFunctionGraph::setUpdateWorkLimit(0); Zorvan::setCurveBulkPoints(bulk); }
        // Default member initialisers run before the constructor's body, so this holds the old
        // value although the body above sets a new one.
        const int bulk = Zorvan::curveBulkPoints();
    } limits;
    ShownPlots* shown = m_window->shownPlots();
    type(QStringLiteral("sum(sin(k*x) : k=1..1000000)"));
    QVERIFY(shown->isBusy());
    QVERIFY(ShownPlots::workersBusy());
    // Zooming starts a new update while the first is still running, and cancel() then stops that
    // one as well. The test thus covers both superseded and stopped work.
    view2d()->zoomIn();
    shown->cancel();
    // Asks about the workers themselves and not the shown plots: isBusy() can already be false
    // while a worker is still on its way out. Five seconds is far less than a million terms per
    // point would need.
    QTRY_VERIFY_WITH_TIMEOUT(!ShownPlots::workersBusy(), 5000);
    QVERIFY(!shown->isBusy());
}

// The workers build a plot with the names its item knows: a*x with a = 2 is the line y = 2x.
void TestStudio::workersKnowThePlotsNames()
{
    // The names go to the model together with the formula, not through the editor. The shown copy
    // is built elsewhere from the formula, and without these names `a` would be unknown there.
    auto names = QSharedPointer<Zorvan::Variables>::create();
    names->modify(QStringLiteral("a"), 2.);
    QVERIFY(m_window->plotsModel()->addFunction(QStringLiteral("a*x"), Zorvan::Space2D, names).isEmpty());
    ShownPlots* shown = m_window->shownPlots();
    QTRY_VERIFY(!shown->isBusy());
    // Taken from the shown plots and not from the plots model, because the copy the workers built
    // is what is being tested.
    auto* curve = dynamic_cast<Zorvan::PlaneCurve*>(shown->index(0, 0).data(Zorvan::PlotsModel::PlotItemRole).value<Zorvan::PlotItem*>());
    QVERIFY(curve);
    // An empty curve would pass the loop below without a single comparison. In it, each point has
    // to satisfy y = 2x, so x = 3 needs y = 6 within 1e-9.
    QVERIFY(curve->points().size() >= 2);
    for (const QPointF& p : curve->points())
        QVERIFY2(qAbs(p.y() - 2 * p.x()) < 1e-9, qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
}

// A new formula for a curve keeps the old picture until its own is computed.
void TestStudio::newFormulaKeepsThePicture()
{
    type(QStringLiteral("x/2"));
    const QColor color = colorOf(m_window->plotsModel(), 0);
    QTRY_VERIFY(countNear(picture2d(), color) > 100);
    QAbstractItemModel* model = list()->model();
    // The edit is accepted at once, and the model holds the new formula while its curve is still
    // being computed. The slope x/2 is kept in the formula, but the picture counted below is still
    // that of the old line.
    QVERIFY(model->setData(model->index(0, 1), QStringLiteral("sum(sin(k*x)/k^2 : k=1..20000)+x/2")));
    QCOMPARE(m_window->plotsModel()->index(0, 1).data().toString(), QStringLiteral("sum(sin(k*x)/k^2 : k=1..20000)+x/2"));
    QVERIFY(m_window->shownPlots()->isBusy());
    QVERIFY(countNear(picture2d(), color) > 100);
    // The computation is not needed any further, so it is stopped before the window is deleted.
    m_window->shownPlots()->cancel();
}

// After Return the cursor sits in the editor: Ctrl+Z there undoes the plot step while the editor
// has no text step of its own, and the menu names the step.
void TestStudio::undoWhereTheCursorIs()
{
    type(QStringLiteral("sin(x)"));
    Zorvan::PlotsModel* model = m_window->plotsModel();
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(editor()->hasFocus());
    // The '&' marks the keyboard mnemonic in a menu text and may stand anywhere in it, so it is
    // taken out before comparing.
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo Add sin(x)"));

    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(model->rowCount(), 0);
    // Redo works from the editor with both usual keys: Ctrl+Shift+Z here, and Ctrl+Y after the
    // next undo.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(model->rowCount(), 1);
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(model->rowCount(), 1);

    // Text typed since is the editor's to undo; the plots stay.
    auto* text = qobject_cast<QPlainTextEdit*>(editor());
    QTest::keyClicks(editor(), QStringLiteral("cos"));
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    // The editor may join typed letters into one undo step or not, so the test only asks that some
    // text went. What matters is the row count: the plot was not undone.
    QVERIFY(text->toPlainText().size() < 3);
    QCOMPARE(model->rowCount(), 1);

    list()->setFocus();
    list()->setCurrentIndex(list()->model()->index(0, 0));
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(action("actionUndo")->text().remove(QLatin1Char('&')), QStringLiteral("Undo Remove sin(x)"));
}

// F2 on a row, a formula no plot fits, Return: the row keeps the text, marked with the engine's
// message, and the plot goes on drawing its last good formula until the text is fixed. A formula
// of the other space moves the plot there.
void TestStudio::wrongEditIsKept()
{
    type(QStringLiteral("sin(x)"));
    const QColor color = colorOf(m_window->plotsModel(), 0);
    QTRY_VERIFY(countNear(picture2d(), color) > 100);
    // The whole picture is kept for comparison, because a refused edit must not change a single
    // pixel.
    const QImage before = picture2d();
    PlotListView* l = list();
    QAbstractItemModel* model = l->model();
    const int commands = m_window->undoStack()->count();

    // Carries out one edit of the formula cell as a person would and waits until the line edit is
    // gone, since the list commits through the event loop. A failed check inside returns only from
    // the lambda.
    auto edit = [&](const QString& text) {
        // Xvfb has no window manager: the completion popups of the editor took the activation.
        QApplication::setActiveWindow(m_window);
        l->setFocus();
        l->setCurrentIndex(model->index(0, 1));
        QTest::keyClick(l, Qt::Key_F2);
        QLineEdit* lineEdit = openEditor(l);
        QVERIFY(lineEdit);
        QTest::keyClick(lineEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(lineEdit, text);
        QTest::keyClick(lineEdit, Qt::Key_Return);
        QTRY_VERIFY(!openEditor(l));
    };
    edit(QStringLiteral("sin("));
    // The list shows the kept draft, while the plots model further down still holds sin(x). The
    // two differ on purpose until the text is fixed.
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("sin("));
    QVERIFY(!model->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    const QString tip = model->index(0, 1).data(Qt::ToolTipRole).toString();
    // "sin(" has four characters, so the parser misses the rest at column 5.
    QVERIFY2(tip.contains(QLatin1String("column 5")), qPrintable(tip));
    QVERIFY(!m_window->statusBar()->currentMessage().contains(QLatin1String("space")));
    QCOMPARE(m_window->plotsModel()->index(0, 1).data().toString(), QStringLiteral("sin(x)"));
    QCOMPARE(picture2d(), before);
    // The draft is not a command, so undo goes back to the last real change and not to the wrong
    // text.
    QCOMPARE(m_window->undoStack()->count(), commands);

    // Editing again starts from the kept text.
    l->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(l, Qt::Key_F2);
    QLineEdit* again = openEditor(l);
    QVERIFY(again);
    QCOMPARE(again->text(), QStringLiteral("sin("));
    QTest::keyClick(again, Qt::Key_Escape);
    QTRY_VERIFY(!openEditor(l));

    edit(QStringLiteral("cos(x)"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("cos(x)"));
    QVERIFY(model->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    QTRY_VERIFY(picture2d() != before);
    // The good edit adds a single command, counted from before the wrong one, and the mark on the
    // row goes with the draft.
    QCOMPARE(m_window->undoStack()->count(), commands + 1);

    // The row says its space, and a formula of the other space takes the plot there.
    QCOMPARE(model->index(0, PlotListModel::SpaceColumn).data().toString(), QStringLiteral("2D"));
    edit(QStringLiteral("x*y*z"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("x*y*z"));
    QCOMPARE(model->index(0, PlotListModel::SpaceColumn).data().toString(), QStringLiteral("3D"));
    QCOMPARE(m_window->plotsModel()->index(0, 0).data(Zorvan::PlotsModel::SpaceDimensionRole).toInt(),
             int(Zorvan::Space3D));
    QVERIFY(m_window->statusBar()->currentMessage().contains(QLatin1String("3D")));
    // Formula and space changed in one command, so a single undo brings back both cos(x) and the
    // 2D space.
    m_window->undoStack()->undo();
    QCOMPARE(model->index(0, PlotListModel::SpaceColumn).data().toString(), QStringLiteral("2D"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("cos(x)"));
}

void TestStudio::errorsShowUnderTheEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The column is the one just after the text: 5 for the four characters of "sin(" and 3 for the
    // two of "x+".
    QTest::newRow("open call") << "sin(" << "column 5";
    QTest::newRow("open sum") << "x+" << "column 3";
    // No result to continue from: the operator stays as typed.
    QTest::newRow("operator first") << "*2" << "'*' at column 1";
}

// Return on a formula that does not parse shows the engine's message with its position under
// the editor, adds nothing, and keeps the text; the message goes when the text changes.
void TestStudio::errorsShowUnderTheEditor()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    auto* label = m_window->findChild<QLabel*>(QStringLiteral("formulaMessage"));
    auto* text = qobject_cast<QPlainTextEdit*>(editor());
    type(typed);
    QCOMPARE(m_window->plotsModel()->rowCount(), 0);
    QVERIFY(label->isVisible());
    QVERIFY2(label->text().contains(message), qPrintable(label->text()));
    // The text is trimmed before comparing, so white space at its ends does not count as a change
    // of what was typed.
    QCOMPARE(text->toPlainText().trimmed(), typed);

    // Two steps back are enough to change every one of the texts, and "x+" and "*2" become empty.
    // The message must go without a new Return.
    QTest::keyClick(editor(), Qt::Key_Backspace);
    QTest::keyClick(editor(), Qt::Key_Backspace);
    QVERIFY(!label->isVisible());
}

// Save As has its key, a recent file that went leaves the menu with a note, and an export asks
// for the picture's size.
void TestStudio::smallThings()
{
    // Each modal dialog that comes up is handed to `answer` in turn.
    QList<std::function<void(QWidget*)>> answers;
    // Records the class of each dialog in order of appearance, so the test can tell which dialogs
    // came and that no other one did.
    QStringList seen;
    QTimer driver;
    driver.setInterval(20);
    // Runs inside the nested event loop of each modal dialog, which is the only code that runs
    // while the triggering key press is blocked. An answer is taken off the list before it is
    // called, so the next dialog gets the next one. The answers must therefore be queued
    // beforehand, one for each dialog, or the test stays blocked in the dialog.
    connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answers.isEmpty())
            return;
        seen << QString::fromLatin1(modal->metaObject()->className());
        answers.takeFirst()(modal);
    });
    driver.start();

    type(QStringLiteral("x"));
    // The dialog is cancelled: the test only wants to know that Ctrl+Shift+S opens it.
    answers << [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); };
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(seen, QStringList{QStringLiteral("QFileDialog")});

    const QString path = m_dir.filePath(QStringLiteral("gone.json"));
    QVERIFY(m_window->saveSession(path));
    // The file goes behind the window's back, so the recent list still names it until the entry is
    // chosen.
    QVERIFY(QFile::remove(path));
    auto* recent = m_window->findChild<QMenu*>(QStringLiteral("recentMenu"));
    recent->actions().first()->trigger();
    QVERIFY(!m_window->recentFiles().contains(QFileInfo(path).absoluteFilePath()));
    QVERIFY(m_window->statusBar()->currentMessage().contains(QLatin1String("no longer exists")));
    // File entries carry their path as tool tip. An empty one on the first action shows that no
    // file entry is left in the menu.
    QCOMPARE(recent->actions().first()->toolTip(), QString());

    const QString picture = m_dir.filePath(QStringLiteral("sized.png"));
    // Answers the file dialog by typing a full path into its name field. The field is found by the
    // object name it has in Qt's own dialog, so this needs that dialog and not the native one of
    // the platform.
    answers << [&](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(picture);
        QTest::keyClick(name, Qt::Key_Return);
    };
    QSize offered;
    // Answers the size dialog: first notes the size it offers, then enters another one, so that
    // the picture written can be told from one at the default size.
    answers << [&](QWidget* w) {
        auto* width = w->findChild<QSpinBox*>(QStringLiteral("pictureWidth"));
        auto* height = w->findChild<QSpinBox*>(QStringLiteral("pictureHeight"));
        offered = QSize(width->value(), height->value());
        width->setValue(300);
        height->setValue(200);
        QTest::keyClick(height, Qt::Key_Return);
    };
    // Xvfb has no window manager to give the activation back after a dialog.
    QApplication::setActiveWindow(m_window);
    QTest::keyClick(m_window, Qt::Key_E, Qt::ControlModifier);
    // The first entry is left from Save As. The export adds two more, with the file asked for
    // before the size.
    QCOMPARE(seen, (QStringList{QStringLiteral("QFileDialog"), QStringLiteral("QFileDialog"), QStringLiteral("QDialog")}));
    QCOMPARE(offered, view2d()->size());
    const QImage written(picture);
    QCOMPARE(written.size(), QSize(300, 200));
    QVERIFY(countNear(written, colorOf(m_window->plotsModel(), 0)) > 100);
}

// A 3D picture is written at the size asked for in the dialog, which offers the view's; a
// surface file has no size to ask for.
void TestStudio::export3dAsksForTheSize()
{
    QList<std::function<void(QWidget*)>> answers;
    QStringList seen;
    QTimer driver;
    driver.setInterval(20);
    // Works as the driver in smallThings(): each modal dialog is handed to the next queued answer
    // from within its own event loop.
    connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answers.isEmpty())
            return;
        seen << QString::fromLatin1(modal->metaObject()->className());
        answers.takeFirst()(modal);
    });
    driver.start();
    m_window->setCurrentTab(MainWindow::Tab3D);
    type(QStringLiteral("x*y/4"));
    auto* view = m_window->findChild<Zorvan::PlotsView3DES*>(QStringLiteral("view3d"));
    auto chooseFile = [&](const QString& path) {
        // The path is captured by value because the answer runs later, when the dialog is up and
        // this lambda has long returned. The answer would otherwise refer to a parameter that is
        // gone.
        answers << [path](QWidget* w) {
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        };
    };

    const QString picture = m_dir.filePath(QStringLiteral("sized3d.png"));
    chooseFile(picture);
    QSize offered;
    answers << [&](QWidget* w) {
        auto* width = w->findChild<QSpinBox*>(QStringLiteral("pictureWidth"));
        auto* height = w->findChild<QSpinBox*>(QStringLiteral("pictureHeight"));
        offered = QSize(width->value(), height->value());
        width->setValue(300);
        // Taller than wide, unlike a usual window, so a picture that was merely scaled or taken at
        // the view's own size is noticed.
        height->setValue(500);
        QTest::keyClick(height, Qt::Key_Return);
    };
    QApplication::setActiveWindow(m_window);
    QTest::keyClick(m_window, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(seen, (QStringList{QStringLiteral("QFileDialog"), QStringLiteral("QDialog")}));
    QCOMPARE(offered, view->size());
    const QImage written(picture);
    QCOMPARE(written.size(), QSize(300, 500));
    QVERIFY(countHue(written, colorOf(m_window->plotsModel(), 0)) > 500);
    // The view shows its own frame again.
    QCOMPARE(view->pictureSize(), QSize());

    // Starts a new record, so the comparison below shows that the surface file brought up the file
    // dialog and nothing after it. A size dialog would find no answer queued and block the test.
    seen.clear();
    const QString mesh = m_dir.filePath(QStringLiteral("sized3d.stl"));
    chooseFile(mesh);
    QApplication::setActiveWindow(m_window);
    QTest::keyClick(m_window, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(seen, QStringList{QStringLiteral("QFileDialog")});
    QVERIFY(QFile::exists(mesh));
}

// A row clicked while the editor's result is still to come keeps the focus: Delete removes the
// plot, and the typed formula stays.
void TestStudio::clickedRowKeepsTheFocus()
{
    type(QStringLiteral("x"));
    type(QStringLiteral("x/3"));
    // Xvfb has no window manager: the completion popups closed above take the activation as
    // they go, which is given back here. The formula below has no name to complete.
    QTest::qWait(200);
    QApplication::setActiveWindow(m_window);
    editor()->setFocus();
    // Entered without Return, so the editor has a result to work out on its own, and the row is
    // clicked before that arrives.
    QTest::keyClicks(editor(), QStringLiteral("1+2^3"));
    PlotListView* l = list();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(l->model()->index(0, 1)).center());
    QVERIFY(l->hasFocus());
    // Gives the late result time to arrive. Checking the focus only right after the click would
    // miss an editor that takes it back then.
    QTest::qWait(800);
    QVERIFY(l->hasFocus());
    QTest::keyClick(l, Qt::Key_Delete);
    QCOMPARE(m_window->plotsModel()->rowCount(), 1);
    // The row clicked was x, so x/3 is what must be left. Had the key gone to the editor, both
    // plots would remain and the text would have changed.
    QCOMPARE(m_window->plotsModel()->index(0, 1).data().toString(), QStringLiteral("x/3"));
    QCOMPARE(qobject_cast<QPlainTextEdit*>(editor())->toPlainText(), QStringLiteral("1+2^3"));
}

// In the studio a left drag pans, Shift+drag zooms to the rectangle whichever way it went, and a
// wheel notch zooms by 15% about the pointer.
void TestStudio::dragPansShiftDragZoomsWheelZooms()
{
    type(QStringLiteral("x"));
    View2D* view = view2d();
    const QRectF start = view->currentViewport();
    // Units of the plane per pixel, the same for x and y because the view keeps equal scales. A
    // width of 20 on 500 pixels would give 0.04.
    const double perPixel = start.width() / view->QWidget::width();

    drag(view, QPoint(100, 100), QPoint(200, 100));
    // The content follows the pointer, so the window's left edge moves the other way. At 0.04
    // units per pixel, 100 pixels would take it from -10 to -14, with the width unchanged.
    QVERIFY(qAbs(view->currentViewport().left() - (start.left() - 100 * perPixel)) < 1e-9);
    QCOMPARE(view->currentViewport().width(), start.width());

    view->resetViewport();
    // The rectangle is drawn from its lower right to its upper left corner, which gives negative
    // extents. It must be put in order before it is measured, or it would be refused as too small.
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 300));
    QMouseEvent move(QEvent::MouseMove, QPoint(200, 200), view->mapToGlobal(QPoint(200, 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 200));
    QVERIFY(!m_window->statusBar()->currentMessage().contains(QLatin1String("too small")));
    // The rectangle spans 100 pixels, well under half of the view, so the new width must be less
    // than half of the old one.
    QVERIFY(view->currentViewport().width() < start.width() / 2);

    view->resetViewport();
    const QPoint at(150, 120);
    // The point of the plane below the pointer, with y subtracted because pixels count downwards
    // and the plane upwards. This point must stay where it is.
    const QPointF under = QPointF(start.left() + at.x() * perPixel, start.top() - at.y() * perPixel);
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    const QRectF zoomed = view->currentViewport();
    // A turn of 120 is one notch and shrinks the width to 85%, so 20 becomes 17.
    QVERIFY(qAbs(zoomed.width() - 0.85 * start.width()) < 1e-9);
    const double scale = zoomed.width() / view->QWidget::width();
    // Computes the point under the same pixel again with the new scale. Zooming about the centre
    // of the view would give the right width too but fail here.
    QVERIFY(qAbs(zoomed.left() + at.x() * scale - under.x()) < 1e-9);
    QVERIFY(qAbs(zoomed.top() - at.y() * scale - under.y()) < 1e-9);
}

// The desktop ties the window to its launcher entry by the desktop file name, and shows the icon
// in the task bar at whatever size it needs.
void TestStudio::windowCarriesIconAndDesktopName()
{
    // identifyApplication() is meant for the real program and sets the application's identity. The
    // test names are put back afterwards, because QSettings finds its location through them and
    // later tests would otherwise use other settings.
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    identifyApplication(QStringLiteral("1.2.3"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("zorvan-studio"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.3"));
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);

    MainWindow window;
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    // Each size has to come out exactly, so an icon that cannot supply the large one is noticed
    // and not just shown smaller.
    for (int size : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // Not a blank square: the drawing has transparent and opaque pixels.
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 200;
        // More than a tenth of the pixels must be opaque, but not all of them. For size 16 that
        // means from 26 to 255 of the 256 pixels.
        QVERIFY2(opaque > size * size / 10 && opaque < size * size, qPrintable(QString::number(size)));
    }
}

// Supplies main() with a QApplication, which widgets need, and runs the slots of the class. The
// moc file is included below it because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(TestStudio)
#include "tst_studio.moc"

