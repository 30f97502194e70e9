// SPDX-License-Identifier: MIT
// Mouse, wheel and key handling, status texts and picture output of the 2D view.
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/plotsview2d.h>

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Zorvan;

namespace {

// World y grows upwards while pixel y grows downwards, so the height is negative: top() is 10 and
// bottom() is -10. The same area written with a positive height compares unequal to this one.
const QRectF Default(QPointF(-10, 10), QSizeF(20, -20));

// A shown 400 x 400 view: 20 pixels per unit, world origin at pixel (200, 200).
struct View
{
    View()
    {
        view.resize(400, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    PlotsView2D view;
};

// The event carries an angle delta and no pixel delta; 120 units are one notch of an ordinary
// wheel. sendEvent() delivers it before returning, so callers can check the view at once. Inside
// the test class the call needs `::wheel`, because the slot of the same name hides this function.
void wheel(QWidget* widget, const QPoint& at, int delta)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A move with `buttons` held, as mouse tracking or a drag delivers it.
void move(QWidget* widget, const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton)
{
    // A move is not caused by a button, so the single-button argument stays NoButton and the held
    // ones go into `buttons`.
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// QtTest runs the private slots in the order of declaration. A slot whose name ends in `_data` is
// no test itself: it fills the table for its namesake, which then runs once per row. The tests
// share no state, since each builds its own view.
class TestPlotsView2D : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void rubberBand_data();
    void rubberBand();
    void panning_data();
    void panning();
    void wheel_data();
    void wheel();
    void keys_data();
    void keys();
    void readOnly();
    void hoverStatus();
    void pictures();
    void farOutLabels();
};

void TestPlotsView2D::defaults()
{
    View v;
    QCOMPARE(v.view.definedViewport(), Default);
    QCOMPARE(v.view.currentViewport(), Default);
    QCOMPARE(v.view.focusPolicy(), Qt::ClickFocus);
    QCOMPARE(v.view.cursor().shape(), Qt::CrossCursor);
    QVERIFY(v.view.hasMouseTracking());
    QCOMPARE(v.view.minimumSize(), QSize(128, 128));
    QCOMPARE(v.view.sizeHint(), QSize(100, 100));
    // Read by name through the meta-object: an unknown property would give an invalid variant,
    // whose toBool() is false, so renaming the property fails here too.
    QCOMPARE(v.view.property("showGrid").toBool(), true);

    // Declared after `v`, the model and the selection model below are destroyed before the view,
    // which therefore outlives both.
    PlotsModel model;
    QVERIFY(model.addFunction("x^2", Space2D, {}).isEmpty());
    v.view.setModel(&model);
    QCOMPARE(v.view.currentFunction(), -1);
    QItemSelectionModel selection(&model);
    v.view.setSelectionModel(&selection);
    QCOMPARE(v.view.currentFunction(), -1);
    // NoUpdate moves the current index without selecting anything, so the check below holds only
    // if the view follows the current index and not the selection.
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::NoUpdate);
    QCOMPARE(v.view.currentFunction(), 0);

    v.view.zoomIn();
    v.view.zoomIn();
    QVERIFY(v.view.currentViewport() != Default);
    v.view.resetViewport();
    QCOMPARE(v.view.currentViewport(), Default);
}

// The drags start at pixel (100, 100), so a side is the distance of the release from 100. Both
// sides must exceed 20 pixels: 121 and 79 give 21 and pass, while 120 and 80 give 20 and fail even
// with 50 pixels on the other side.
void TestPlotsView2D::rubberBand_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("21 x 21") << QPoint(121, 121) << true;
    QTest::newRow("20 wide") << QPoint(120, 150) << false;
    QTest::newRow("20 high") << QPoint(150, 120) << false;
    QTest::newRow("leftwards and down") << QPoint(79, 121) << true;
    QTest::newRow("upwards and right") << QPoint(121, 79) << true;
    QTest::newRow("up and left") << QPoint(79, 79) << true;
    QTest::newRow("20 leftwards") << QPoint(80, 150) << false;
}

void TestPlotsView2D::rubberBand()
{
    QFETCH(QPoint, release);
    QFETCH(bool, zooms);
    View v;
    QSignalSpy status(&v.view, &PlotsView2D::status);
    // Created after the view is shown, so that viewport changes during its setup are not counted.
    QSignalSpy changed(&v.view, SIGNAL(viewportChanged(QRectF)));
    QTest::mousePress(&v.view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    move(&v.view, release, Qt::LeftButton);
    QTest::mouseRelease(&v.view, Qt::LeftButton, Qt::NoModifier, release);
    if (zooms) {
        // From world (-5, 5), 21 pixels each way: 1.05 units; kept square. Whichever way the
        // drag went, the rectangle lies between the two corners.
        const QRectF vp = v.view.currentViewport();
        // The left edge is the smaller x of the two corners: pixel 79 is (79 - 200) / 20 = -6.05,
        // and the press at 100 is -5. For the top it is the larger y: (200 - 79) / 20 = 6.05.
        const double left = release.x() < 100 ? -6.05 : -5;
        const double top = release.y() < 100 ? 6.05 : 5;
        QVERIFY(qAbs(vp.left() - left) < 1e-9);
        QVERIFY(qAbs(vp.top() - top) < 1e-9);
        QVERIFY(qAbs(vp.width() - 1.05) < 1e-9);
        // The height is expected to be -1.05, so the sum is zero: the downward orientation
        // survives a drag in any direction.
        QVERIFY(qAbs(vp.height() + 1.05) < 1e-9);
        // Exactly one signal for the whole drag: the move in between must not change the viewport
        // already.
        QCOMPARE(changed.count(), 1);
    } else {
        QCOMPARE(v.view.currentViewport(), Default);
        QCOMPARE(status.last().first().toString(), QString("Selected viewport too small"));
        QCOMPARE(changed.count(), 0);
    }
    QCOMPARE(v.view.cursor().shape(), Qt::CrossCursor);
}

// The middle button and Ctrl + left pan with or without the option; a plain left drag pans only
// with it, and Shift + left selects even then. Buttons and modifiers travel as ints and are cast
// back in the test.
void TestPlotsView2D::panning_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("leftPans");
    QTest::addColumn<bool>("pans");
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << false << true;
    QTest::newRow("ctrl + left") << int(Qt::LeftButton) << int(Qt::ControlModifier) << false << true;
    QTest::newRow("left selects") << int(Qt::LeftButton) << int(Qt::NoModifier) << false << false;
    QTest::newRow("left, panning option") << int(Qt::LeftButton) << int(Qt::NoModifier) << true << true;
    QTest::newRow("ctrl + left, panning option") << int(Qt::LeftButton) << int(Qt::ControlModifier) << true << true;
    QTest::newRow("middle, panning option") << int(Qt::MiddleButton) << int(Qt::NoModifier) << true << true;
    QTest::newRow("shift + left, panning option, selects") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << true << false;
}

void TestPlotsView2D::panning()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, leftPans);
    QFETCH(bool, pans);
    View v;
    QVERIFY(!v.view.leftButtonPans());
    v.view.setLeftButtonPans(leftPans);
    QTest::mousePress(&v.view, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                      QPoint(100, 100));
    // The hand appears on the press for panning and selecting alike, so the cursor does not tell
    // which has begun.
    QCOMPARE(v.view.cursor().shape(), Qt::PointingHandCursor);
    // The viewport shifts against the pointer: 2 units to the right take its left edge from -10 to
    // -12, and 1 unit up takes its top from 10 to 9.
    move(&v.view, QPoint(140, 80), Qt::MouseButtons(button));
    QTest::mouseRelease(&v.view, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                        QPoint(140, 80));
    // The world moves with the pointer: 40 pixels right and 20 up are 2 and 1 units. A selection
    // only 20 pixels high is too small and leaves the viewport.
    QCOMPARE(v.view.currentViewport(), pans ? QRectF(QPointF(-12, 9), QSizeF(20, -20)) : Default);
}

// The expected width is 20 times 1 - step * notches, with whole notches counted and negative ones
// zooming out. Three notches in give 1 - 3 * 0.03 = 0.91; a delta of 60 counts as none and gives
// 1.
void TestPlotsView2D::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("width");
    QTest::newRow("one notch in") << 120 << 0.03 << 20 * 0.97;
    QTest::newRow("one notch out") << -120 << 0.03 << 20 * 1.03;
    QTest::newRow("three notches") << 360 << 0.03 << 20 * 0.91;
    QTest::newRow("below a notch") << 60 << 0.03 << 20.0;
    // 1 - 40 * 0.03 is -0.2, which would turn the rectangle inside out; the factor is held at
    // 0.01. At the other end 1 + 5000 * 0.03 = 151 is held at 100.
    QTest::newRow("40 notches: clamped") << 4800 << 0.03 << 20 * 0.01;
    QTest::newRow("5000 notches out: clamped") << -600000 << 0.03 << 20 * 100.0;
    QTest::newRow("a step of 15%") << 120 << 0.15 << 20 * 0.85;
    QTest::newRow("15% out") << -240 << 0.15 << 20 * 1.3;
    // The step itself is limited to 0.5, giving a width of 10; an unlimited 0.9 would give 2.
    QTest::newRow("a step beyond a half is held there") << 120 << 0.9 << 20 * 0.5;
    QTest::newRow("a step of 15%, 10 notches: clamped") << 1200 << 0.15 << 20 * 0.01;
}

void TestPlotsView2D::wheel()
{
    QFETCH(int, delta);
    QFETCH(double, step);
    QFETCH(double, width);
    View v;
    QCOMPARE(v.view.wheelZoomStep(), 0.03);
    v.view.setWheelZoomStep(step);
    // The wheel has to zoom in a read-only view as well, so all rows run in one.
    v.view.setReadOnly(true);
    // Pixel (100, 300) is world ((100 - 200) / 20, (200 - 300) / 20) = (-5, -5). Being off centre,
    // it tells a zoom about the pointer from one about the middle: one notch in must put the left
    // edge at -5 - 19.4 / 4 = -9.85.
    const QPoint at(100, 300);
    const QPointF before = QPointF(-5, -5);
    QSignalSpy changes(&v.view, SIGNAL(viewportChanged(QRectF)));
    ::wheel(&v.view, at, delta);
    // Every wheel event zooms, by a factor of 1 below one notch, and says so.
    QVERIFY(!changes.isEmpty());
    const QRectF vp = v.view.currentViewport();
    QVERIFY2(qAbs(vp.width() - width) < 1e-9, qPrintable(QString::number(vp.width())));
    QVERIFY(vp.height() < 0);
    // The world point under the pointer stays there.
    const double x = vp.left() + 100 * vp.width() / 400;
    // The height is negative, so adding a share of it goes down from the top, as pixel rows do.
    const double y = vp.top() + 300 * vp.height() / 400;
    QVERIFY(qAbs(x - before.x()) < 1e-9 && qAbs(y - before.y()) < 1e-9);
}

// The arrow rows expect a shift of a twelfth of the width, 20 / 12, sideways and a tenth of the
// height, 2, vertically; Up takes the top from 10 to 8.
void TestPlotsView2D::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("left") << int(Qt::Key_Left) << Default.translated(-20.0 / 12, 0);
    QTest::newRow("right") << int(Qt::Key_Right) << Default.translated(20.0 / 12, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << Default.translated(0, -2);
    QTest::newRow("down") << int(Qt::Key_Down) << Default.translated(0, 2);
    // 9.7 is 20 * 0.5 * 0.97 and 41.2 is 20 * 2 * 1.03, both centred on the origin. Minus is thus
    // not the exact inverse of plus.
    QTest::newRow("plus") << int(Qt::Key_Plus)
                          << QRectF(QPointF(-4.85, 4.85), QSizeF(9.7, -9.7));
    QTest::newRow("minus") << int(Qt::Key_Minus)
                           << QRectF(QPointF(-20.6, 20.6), QSizeF(41.2, -41.2));
    QTest::newRow("other key") << int(Qt::Key_A) << Default;
}

// Keys work in read-only views too.
void TestPlotsView2D::keys()
{
    QFETCH(int, key);
    QFETCH(QRectF, expected);
    View v;
    v.view.setReadOnly(true);
    QTest::keyClick(&v.view, Qt::Key(key));
    const QRectF vp = v.view.currentViewport();
    QVERIFY2(qAbs(vp.left() - expected.left()) < 1e-9 && qAbs(vp.top() - expected.top()) < 1e-9
                 && qAbs(vp.width() - expected.width()) < 1e-9,
             qPrintable(QString("%1 %2 %3").arg(vp.left()).arg(vp.top()).arg(vp.width())));
}

void TestPlotsView2D::readOnly()
{
    View v;
    v.view.setReadOnly(true);
    QVERIFY(v.view.isReadOnly());
    QCOMPARE(v.view.cursor().shape(), Qt::ArrowCursor);
    // Without tracking, Qt delivers moves only while a button is held, so plain hovering does not
    // reach the view.
    QVERIFY(!v.view.hasMouseTracking());
    QTest::mousePress(&v.view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(v.view.cursor().shape(), Qt::ArrowCursor);
    // The drag spans 200 x 200 pixels, far above the size limit for a selection, so an unchanged
    // viewport shows that the drag was ignored and not merely too small.
    QTest::mouseRelease(&v.view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QCOMPARE(v.view.currentViewport(), Default);
    v.view.setReadOnly(false);
    QVERIFY(v.view.hasMouseTracking());
    QCOMPARE(v.view.cursor().shape(), Qt::CrossCursor);
}

void TestPlotsView2D::hoverStatus()
{
    View v;
    PlotsModel model;
    QVERIFY(model.addFunction("x^2", Space2D, {}).isEmpty());
    v.view.setModel(&model);
    QSignalSpy status(&v.view, &PlotsView2D::status);
    // Pixel (240, 180) is 40 right of and 20 above the origin: world (2, 1).
    move(&v.view, QPoint(240, 180));
    QCOMPARE(status.last().first().toString(), QString("x=2 y=1"));

    QItemSelectionModel selection(&model);
    v.view.setSelectionModel(&selection);
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::NoUpdate);
    // The same pixel as before, so a different text can come only from the function now being
    // current. Its exact wording is left open.
    move(&v.view, QPoint(240, 180));
    const QString text = status.last().first().toString();
    QVERIFY(!text.isEmpty());
    QVERIFY2(text != QString("x=2 y=1"), qPrintable(text));

    // Viewport changes report the shown rectangle.
    v.view.resetViewport();
    // The corners are top left, then bottom right, with bottom = 10 + (-20). The viewport was the
    // default already, so a reset reports even when nothing moves.
    QCOMPARE(status.last().first().toString(), QString("(-10, 10)-(10, -10)"));
}

// The PNG is the on-screen buffer at the screen's density; the SVG is drawn anew; a file that
// cannot be written is a failure for both.
void TestPlotsView2D::pictures()
{
    View v;
    PlotsModel model;
    QVERIFY(model.addFunction("x^2", Space2D, {}).isEmpty());
    // Pure red lets the pixel checks below tell the curve from white, grey and black, whose red
    // and green are equal.
    model.data(model.index(0, 0), PlotsModel::PlotItemRole).value<PlotItem*>()
        ->setColor(QColor(255, 0, 0));
    v.view.setModel(&model);
    QTemporaryDir dir;
    QVERIFY(v.view.toImage(dir.filePath("a.png"), PlotsView2D::PNG));
    QImage png(dir.filePath("a.png"));
    const qreal ratio = v.view.devicePixelRatioF();
    QCOMPARE(png.size(), QSize(400, 400) * ratio);
    // Points on y = x^2, scaled to device pixels: x = 2.5 is widget pixel (250, 75), and twice
    // that at a ratio of 2.
    for (double x : { -2.0, -1.0, 0.5, 2.5 }) {
        const QColor c = png.pixelColor(qRound((200 + 20 * x) * ratio),
                                        qRound((200 - 20 * x * x) * ratio));
        // A margin instead of an exact colour, since antialiasing may blend the curve with its
        // background.
        QVERIFY2(c.red() - c.green() > 100, qPrintable(QString::number(x)));
    }

    QVERIFY(v.view.toImage(dir.filePath("a.svg"), PlotsView2D::SVG));
    QFile svg(dir.filePath("a.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    QStringList texts;
    // atEnd() is also true once the parser meets an error, so the loop ends on broken XML too;
    // hasError() afterwards tells the two cases apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("text"))
            texts << reader.readElementText().trimmed();
    }
    QVERIFY(!reader.hasError());
    QVERIFY(texts.contains("3"));

    QVERIFY(!v.view.toImage(dir.filePath("missing/a.svg"), PlotsView2D::SVG));
    QVERIFY(!v.view.toImage(dir.filePath("missing/a.png"), PlotsView2D::PNG));
    // The value 7 is neither PNG nor SVG: an unknown format has to be refused although the path is
    // writable.
    QVERIFY(!v.view.toImage(dir.filePath("a.gif"), PlotsView2D::Format(7)));

    v.view.snapshotToClipboard();
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(400, 400) * ratio);
}

// A small view of a window far from zero: the x labels are offsets from the base written at
// the axis' end, and both axes keep two labels or more in one row and one column.
void TestPlotsView2D::farOutLabels()
{
    PlotsView2D view;
    view.resize(200, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // With the ratio free, the same 20 units span 200 pixels across and 150 down.
    view.setKeepAspectRatio(false);
    view.setViewport(QRectF(QPointF(7e7 - 10, 10), QSizeF(20, -20)));
    QTemporaryDir dir;
    QVERIFY(view.toImage(dir.filePath("far.svg"), PlotsView2D::SVG));
    QFile svg(dir.filePath("far.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    // Keyed by the text of the `y` and `x` attributes, so labels fall into one row or column only
    // if those strings are identical.
    QMap<QString, QStringList> rows, columns;
    QStringList texts;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("text"))
            continue;
        const QString x = reader.attributes().value("x").toString();
        const QString y = reader.attributes().value("y").toString();
        const QString text = reader.readElementText().trimmed();
        texts << text;
        bool number = false;
        // Offsets, not the corner values (69999990, 70000010, 10, -10).
        if (std::abs(text.toDouble(&number)) < 10 && number && !text.startsWith('+')) {
            rows[y] << text;
            columns[x] << text;
        }
    }
    QVERIFY(!reader.hasError());
    QVERIFY2(texts.contains("+7e7"), qPrintable(texts.join(' ')));
    // The size of the fullest line, or 0 for an empty map, so missing labels fail the check
    // instead of passing it.
    const auto longest = [](const QMap<QString, QStringList>& lines) {
        int most = 0;
        for (const QStringList& line : lines)
            most = std::max(most, int(line.size()));
        return most;
    };
    QVERIFY2(longest(rows) >= 2, qPrintable(texts.join(' ')));
    // The y labels are right-aligned: count them by their rows instead, one label a row.
    int single = 0;
    // Counts the rows holding a single label. qAsConst() keeps the loop on the const iterators, so
    // the implicitly shared map is not detached.
    for (const QStringList& row : qAsConst(rows))
        single += row.size() == 1;
    QVERIFY2(single >= 2, qPrintable(texts.join(' ')));
}

// Supplies main() with the application object the widgets need. The .moc include must follow the
// class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestPlotsView2D)
#include "tst_plotsview2d.moc"
