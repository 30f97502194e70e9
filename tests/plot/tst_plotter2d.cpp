// SPDX-License-Identifier: MIT
// Viewport, scales, conversions, model binding, grid and labels of the 2D plotter.
#include "tst_plotter2dfixture.h"

#include <QGuiApplication>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

// The data tables hold these enums in typed columns, and addColumn and QFETCH work on types known
// to Qt's metatype system. The macro specialises a Qt template, so it stands at global scope and
// takes the qualified names. ScaleMode is not declared here, which is why tickLabels passes it as
// an int.
Q_DECLARE_METATYPE(Zorvan::GridStyle)
Q_DECLARE_METATYPE(Zorvan::AngleMode)

namespace {

// World y grows upward while pixel rows grow downward, so a viewport starts at its largest y and
// has a negative height: top() is 10 and bottom() is -10.
const QRectF Default(QPointF(-10, 10), QSizeF(20, -20));

QRectF squareViewport(double half)
{
    // For half = 5 this gives left -5, top 5, width 10 and height -10, so bottom() is -5 and the
    // centre is the origin.
    return QRectF(QPointF(-half, half), QSizeF(2 * half, -2 * half));
}

// The tolerance is absolute, which suits coordinates of the order of ten such as 40/3. The sign of
// the height counts: an upright rectangle and a turned one over the same area differ. A NaN in any
// field makes the result false.
bool fuzzyRect(const QRectF& a, const QRectF& b)
{
    return qAbs(a.left() - b.left()) < 1e-9 && qAbs(a.top() - b.top()) < 1e-9
        && qAbs(a.width() - b.width()) < 1e-9 && qAbs(a.height() - b.height()) < 1e-9;
}

} // namespace

// Qt Test calls the private slots by name, and a slot ending in _data fills the table whose rows
// its partner then runs through one by one. Tests that need a plotter build a fresh one, so they
// can run in any order. They observe it in two ways: through counters and getters for
// notifications and geometry, and through the SVG texts or the rendered pixels for what is drawn.
class TestPlotter2D : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stateLivesBehindThePointer();
    void normalize_data();
    void normalize();
    void setViewportHooks();
    void rejectsUnusableViewports_data();
    void rejectsUnusableViewports();
    void scaleViewportKeepsPixel();
    void zoomInOutDoesNotRestore();
    void moveViewportFollowsDrag();
    void showGridNotifiesOnChange();
    void setModelBinding();
    void updateFunctionsResamples();
    void tickLabels_data();
    void tickLabels();
    void polarLabels_data();
    void polarLabels();
    void autoGridFollowsCurrentPlot();
    void gridLines_data();
    void gridLines();
    void minorGridColour();
    void ticksByOrientation();
    void farViewportsDrawQuickly_data();
    void farViewportsDrawQuickly();
};

// Hosts derive from the plotter: its size is the virtual table's pointer and the private data's,
// so that the plotter's state may grow without breaking them.
void TestPlotter2D::stateLivesBehindThePointer()
{
    // That is 16 bytes with 64-bit pointers. A data member added directly to the class, even a
    // bool, would enlarge it and fail here.
    QCOMPARE(sizeof(Zorvan::Plotter2D), 2 * sizeof(void*));
}

void TestPlotter2D::normalize_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QRectF>("user");
    QTest::addColumn<double>("xScale");
    QTest::addColumn<double>("yScale");
    QTest::addColumn<QRectF>("shown");

    // The scales alone would be 400/20 = 20 and 300/20 = 15 pixels per unit. Keeping the ratio
    // takes the smaller, so x widens to 400/15 = 80/3 units about the same centre. The y scale is
    // negative because the height is.
    QTest::newRow("400x300 kept") << QSizeF(400, 300) << true << Default << 15.0 << -15.0
                                  << QRectF(QPointF(-40.0 / 3, 10), QSizeF(80.0 / 3, -20));
    // Without the ratio each axis keeps its own scale, and the requested viewport is shown as it
    // is.
    QTest::newRow("400x300 free") << QSizeF(400, 300) << false << Default << 20.0 << -15.0
                                  << Default;
    QTest::newRow("square unchanged") << QSizeF(300, 300) << true << Default << 15.0 << -15.0
                                      << Default;
    // A positive height is turned to the downward form first, so the result equals that of the
    // first row.
    QTest::newRow("upward height turned") << QSizeF(400, 300) << true
                                          << QRectF(-10, -10, 20, 20) << 15.0 << -15.0
                                          << QRectF(QPointF(-40.0 / 3, 10), QSizeF(80.0 / 3, -20));
    // Here the direction of the height is respected: the y scale comes out as +200/20 = 10 and the
    // picture is upside down compared with the other rows.
    QTest::newRow("upward height kept when free") << QSizeF(200, 200) << false
                                                  << QRectF(-10, -10, 20, 20) << 10.0 << 10.0
                                                  << QRectF(-10, -10, 20, 20);
}

void TestPlotter2D::normalize()
{
    QFETCH(QSizeF, size);
    QFETCH(bool, keep);
    QFETCH(QRectF, user);
    QFETCH(double, xScale);
    QFETCH(double, yScale);
    QFETCH(QRectF, shown);

    TestPlotter plotter(size);
    plotter.setKeepAspectRatio(keep);
    plotter.setViewport(user, true);
    QCOMPARE(plotter.xScale(), xScale);
    QCOMPARE(plotter.yScale(), yScale);
    QVERIFY2(fuzzyRect(plotter.currentViewport(), shown), qPrintable(QString("%1 %2 %3 %4")
        .arg(plotter.currentViewport().left()).arg(plotter.currentViewport().top())
        .arg(plotter.currentViewport().width()).arg(plotter.currentViewport().height())));
    QCOMPARE(plotter.lastViewport(), plotter.currentViewport());
    // The request is remembered unadjusted, apart from the viewport shown. In the first row it
    // stays 20 wide while 80/3 units are visible.
    QCOMPARE(plotter.lastUserViewport(), user);
    // The conversions invert each other on pixel positions.
    const QPoint pixel(123, 77);
    // In the first row pixel (123, 77) is x = -40/3 + 123/15, about -5.13, and y = 10 - 77/15,
    // about 4.87.
    QCOMPARE(plotter.toWidget(plotter.fromWidget(pixel)), QPointF(pixel));
}

void TestPlotter2D::setViewportHooks()
{
    TestPlotter plotter;
    plotter.setViewport(Default, false);
    QCOMPARE(plotter.viewportChanges, 1);
    // The second argument decides only about the repaint; the viewport change is announced either
    // way.
    QCOMPARE(plotter.repaints, 0);
    plotter.setViewport(squareViewport(5), true);
    QCOMPARE(plotter.viewportChanges, 2);
    QCOMPARE(plotter.repaints, 1);
    // A new painted size rescales and repaints without announcing a viewport change.
    plotter.setPaintedSize(QSize(800, 400));
    QCOMPARE(plotter.viewportChanges, 2);
    QCOMPARE(plotter.repaints, 2);
    // The 10 x 10 viewport on 800 x 400 pixels gets 400/10 = 40 pixels per unit, and 800/40 = 20
    // units fit across. This relies on the aspect ratio being kept by default.
    QCOMPARE(plotter.currentViewport().width(), 20.0);
}

void TestPlotter2D::rejectsUnusableViewports_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QRectF>("viewport");
    QTest::newRow("zero width") << QRectF(0, 10, 0, -20);
    QTest::newRow("zero height") << QRectF(-10, 0, 20, 0);
    // NaN compares unequal to everything, so a test for zero size alone would let it through.
    QTest::newRow("NaN corner") << QRectF(nan, 10, 20, -20);
    QTest::newRow("infinite width") << QRectF(-10, 10, inf, -20);
    // The height is not zero, but dividing some hundred pixels by it overflows to an infinite
    // scale.
    QTest::newRow("denormal height") << QRectF(-10, 10, 20, -1e-320);
    // Each field is finite, yet left plus width exceeds the largest double, so the derived edge
    // has to be checked too.
    QTest::newRow("right edge overflows") << QRectF(1.7e308, 10, 1.7e308, -20);
}

void TestPlotter2D::rejectsUnusableViewports()
{
    QFETCH(QRectF, viewport);
    TestPlotter plotter;
    plotter.setViewport(Default, true);
    plotter.setViewport(viewport, true);
    QCOMPARE(plotter.currentViewport(), Default);
    QCOMPARE(plotter.lastUserViewport(), Default);
    // Only the first call has been announced, so a refused viewport leaves both the state and the
    // listeners untouched.
    QCOMPARE(plotter.viewportChanges, 1);
}

void TestPlotter2D::scaleViewportKeepsPixel()
{
    TestPlotter plotter(QSizeF(400, 300));
    plotter.setViewport(Default, true);
    const QPoint pixel(100, 50);
    const QPointF before = plotter.fromWidget(pixel);
    // Cleared so that the next check counts the scaling alone, without the initial setViewport.
    plotter.viewportChanges = 0;
    plotter.scaleViewport(0.5, pixel, true);
    // One scaling announces two viewport changes, so whatever hangs on that hook runs twice per
    // zoom step.
    QCOMPARE(plotter.viewportChanges, 2);
    const QPointF after = plotter.fromWidget(pixel);
    // Pixel 100 shows x = -40/3 + 100/15 = -20/3 beforehand. At the doubled scale of 30 pixels per
    // unit the left edge has to become -20/3 - 100/30 = -10 for that to hold.
    QVERIFY(qAbs(after.x() - before.x()) < 1e-9);
    QVERIFY(qAbs(after.y() - before.y()) < 1e-9);
    // The factor applies to the visible width of 80/3, not to the requested 20.
    QCOMPARE(plotter.currentViewport().width(), 40.0 / 3);

    // Factors that would mirror or collapse the viewport are ignored.
    const QRectF kept = plotter.currentViewport();
    plotter.scaleViewport(0.0, pixel, true);
    plotter.scaleViewport(-2.0, pixel, true);
    plotter.scaleViewport(std::numeric_limits<double>::infinity(), pixel, true);
    QCOMPARE(plotter.currentViewport(), kept);
}

void TestPlotter2D::zoomInOutDoesNotRestore()
{
    TestPlotter plotter;
    plotter.setViewport(Default, true);
    plotter.zoomIn(true);
    // A factor below one narrows the viewport: 20 becomes 9.7.
    QVERIFY(qAbs(plotter.currentViewport().width() - 20 * 0.485) < 1e-9);
    plotter.zoomOut(true);
    QVERIFY(qAbs(plotter.currentViewport().width() - 20 * 0.485 * 2.06) < 1e-9);
    // The factors are not reciprocal: 0.485 * 2.06 = 0.9991, so the width ends at 19.982. The gap
    // is far above rounding error, which makes the exact comparison sound.
    QVERIFY(plotter.currentViewport().width() != 20.0);
    // Both zoom about the centre pixel.
    QVERIFY(qAbs(plotter.currentViewport().center().x()) < 1e-9);
}

void TestPlotter2D::moveViewportFollowsDrag()
{
    TestPlotter plotter;
    plotter.setViewport(Default, true);
    // With 20 pixels per unit this is the world point (-5, 5).
    const QPointF grabbed = plotter.fromWidget(QPoint(100, 100));
    plotter.moveViewport(QPoint(40, -20));
    // The world point that was under (100, 100) is now under the moved pointer.
    QCOMPARE(plotter.fromWidget(QPoint(140, 80)), grabbed);
    // Dragging 40 pixels to the right carries the contents along by 2 units, so the viewport
    // itself moves left from -10 to -12. Likewise 20 pixels upward lower the top from 10 to 9.
    QCOMPARE(plotter.currentViewport().left(), -12.0);
    QCOMPARE(plotter.currentViewport().top(), 9.0);
    // A distance is only divided by the scales, with no origin added: 40/20 = 2 and -20/-20 = 1.
    QCOMPARE(plotter.toViewport(QPoint(40, -20)), QPointF(2, 1));
}

void TestPlotter2D::showGridNotifiesOnChange()
{
    TestPlotter plotter;
    // The grid is on by default, so setting it again changes nothing and must stay silent.
    plotter.setShowGrid(true);
    QCOMPARE(plotter.repaints, 0);
    QCOMPARE(plotter.gridChanges, 0);
    plotter.setShowGrid(false);
    QCOMPARE(plotter.repaints, 1);
    QCOMPARE(plotter.gridChanges, 1);
    QVERIFY(!plotter.showGrid());
}

void TestPlotter2D::setModelBinding()
{
    // Declared before the plotter, so it is destroyed after it and outlives the plotter's use of
    // it.
    PlotsModel model;
    auto backend = new FixedCurve({ QPointF(0, 0), QPointF(1, 1) });
    addFixedCurve(model, backend);
    TestPlotter plotter;
    plotter.setViewport(Default, true);

    plotter.setModel(&model);
    QCOMPARE(plotter.model(), &model);
    // Binding samples the curves at once. Binding the same model again is a no-op, as the
    // unchanged counter below shows.
    QCOMPARE(backend->updates, 1);
    plotter.setModel(&model);
    QCOMPARE(backend->updates, 1);

    // The calls above may already have repainted; from here on only the unbinding counts.
    plotter.repaints = 0;
    plotter.setModel(nullptr);
    QCOMPARE(plotter.repaints, 1);
    // Disconnected: changes of the old model reach the plotter no more.
    model.removeRows(0, 1);
    QCOMPARE(plotter.repaints, 1);
}

void TestPlotter2D::updateFunctionsResamples()
{
    PlotsModel model;
    auto first = new FixedCurve({ QPointF(0, 0) });
    auto hidden = new FixedCurve({ QPointF(0, 0) });
    auto space = new FixedCurve({ QPointF(0, 0) }, {}, CartesianCoordinates, Space3D);
    addFixedCurve(model, first);
    addFixedCurve(model, hidden)->setVisible(false);
    addFixedCurve(model, space);

    TestPlotter plotter;
    plotter.setViewport(Default, true);
    plotter.setModel(&model);
    // Binding samples only what a 2D view can show: the hidden curve and the one in 3D space are
    // left out.
    QCOMPARE(first->updates, 1);
    QCOMPARE(hidden->updates, 0);
    QCOMPARE(space->updates, 0);
    // Curves sample the viewport turned upright.
    QCOMPARE(first->lastViewport, QRectF(-10, -10, 20, 20));

    plotter.setViewport(squareViewport(5), true);
    QCOMPARE(first->updates, 2);
    QCOMPARE(first->lastViewport, QRectF(-5, -5, 10, 10));

    // A change of one row resamples that row only; a removal only repaints.
    auto second = new FixedCurve({ QPointF(0, 0) });
    addFixedCurve(model, second);
    QCOMPARE(second->updates, 1);
    QCOMPARE(first->updates, 2);
    // Row 3 is the curve just added. Even a colour change, which moves no points, makes its row
    // resample.
    model.setData(model.index(3, 0), QColor(Qt::blue), Qt::DecorationRole);
    QCOMPARE(second->updates, 2);
    QCOMPARE(first->updates, 2);
    const int repaints = plotter.repaints;
    // Row 1 is the hidden curve. Removing it still repaints once, but the remaining curves keep
    // their samples.
    model.removeRows(1, 1);
    QCOMPARE(plotter.repaints, repaints + 1);
    QCOMPARE(first->updates, 2);

    // Rows beyond the model are skipped.
    plotter.updateFunctions(QModelIndex(), -5, 1000);
    // The range -5 to 1000 is cut to the rows that exist, so the first curve is sampled exactly
    // once more.
    QCOMPARE(first->updates, 3);
}

// Labels in "present" must occur in the picture and those in "absent" must not. The viewport is
// square, reaching from -half to half on both axes.
void TestPlotter2D::tickLabels_data()
{
    QTest::addColumn<double>("half");
    QTest::addColumn<int>("scale");
    QTest::addColumn<AngleMode>("angles");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // One unit is 400/20 = 20 pixels. The origin gets no label, hence "0" among the absent ones.
    QTest::newRow("20 wide: step 1, all labelled") << 10.0 << int(NumericScale) << RadianAngles
        << QStringList{ "1", "2", "9", "-1", "-9" } << QStringList{ "0.5", "0" };
    // Labels as far apart as their widths need, at round steps: along x wider than along y.
    QTest::newRow("40 wide: steps of 5 and 2") << 20.0 << int(NumericScale) << RadianAngles
        << QStringList{ "5", "-15", "2", "-18" } << QStringList{ "1", "3", "-3" };
    // At 80 pixels per unit, x steps by 0.5 (40 pixels) and y by 0.2 (16 pixels). A label such as
    // 0.7 is a multiple of neither.
    QTest::newRow("5 wide: steps of 0.5 and 0.2") << 2.5 << int(NumericScale) << RadianAngles
        << QStringList{ "0.5", "-1.5", "0.2", "2.4" } << QStringList{ "0.1", "0.3", "0.7" };
    QTest::newRow("200 wide: step 10") << 100.0 << int(NumericScale) << RadianAngles
        << QStringList{ "10", "20", "-90" } << QStringList{ "1", "5", "15" };
    // Ticks sit at multiples of π, and 3π, about 9.42, is the last one inside 10. A factor of one
    // is left out of the text.
    QTest::newRow("pi radians") << 10.0 << int(PiScale) << RadianAngles
        << QStringList{ QString::fromUtf8("π"), QString::fromUtf8("2π"), QString::fromUtf8("-π"),
                        QString::fromUtf8("3π") }
        << QStringList{ "1", QString::fromUtf8("1π") };
    // The angle unit changes the text, not the place: the tick at π now reads 180°.
    QTest::newRow("pi degrees") << 10.0 << int(PiScale) << DegreeAngles
        << QStringList{ QString::fromUtf8("180°"), QString::fromUtf8("360°"),
                        QString::fromUtf8("-180°") }
        << QStringList{ QString::fromUtf8("π") };
    QTest::newRow("pi gradians") << 10.0 << int(PiScale) << GradianAngles
        << QStringList{ QString::fromUtf8("200ᵍ"), QString::fromUtf8("-400ᵍ") }
        << QStringList{ QString::fromUtf8("180°") };
}

// The tick labels are read back as texts of the SVG picture.
void TestPlotter2D::tickLabels()
{
    QFETCH(double, half);
    QFETCH(int, scale);
    QFETCH(AngleMode, angles);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    TestPlotter plotter;
    plotter.setScaleMode(ScaleMode(scale));
    plotter.setAngleMode(angles);
    plotter.setViewport(squareViewport(half), true);
    const QStringList texts = svgTexts(plotter.svg());
    QVERIFY(!texts.contains("<malformed>"));
    // The list is searched for whole entries, so "1" is not found inside "10" or "-1".
    for (const QString& label : present)
        QVERIFY2(texts.contains(label), qPrintable(label + " missing in " + texts.join(' ')));
    for (const QString& label : absent)
        QVERIFY2(!texts.contains(label), qPrintable(label + " found in " + texts.join(' ')));
    // Axis names and edge values.
    QVERIFY(texts.contains("x"));
    QVERIFY(texts.contains("y"));
    // The edges carry plain numbers in the pi rows too, where 10 is no tick.
    QVERIFY(texts.contains(QString::number(half, 'g', 6)));
    QVERIFY(texts.contains(QString::number(-half, 'g', 6)));
}

void TestPlotter2D::polarLabels_data()
{
    QTest::addColumn<AngleMode>("angles");
    QTest::addColumn<QStringList>("labels");
    // Twelve directions, π/6 apart and in growing order, with reduced fractions: 2π/6 reads π/3
    // and 10π/6 reads 5π/3. Zero carries no unit.
    QTest::newRow("radians") << RadianAngles
        << QString::fromUtf8("0 π/6 π/3 π/2 2π/3 5π/6 π 7π/6 4π/3 3π/2 5π/3 11π/6").split(' ');
    QTest::newRow("degrees") << DegreeAngles
        << QString::fromUtf8("0 30° 60° 90° 120° 150° 180° 210° 240° 270° 300° 330°").split(' ');
    // A full turn is 400 gradians, so the step is 400/12, written with six significant digits.
    QTest::newRow("gradians") << GradianAngles
        << QString::fromUtf8("0 33.3333ᵍ 66.6667ᵍ 100ᵍ 133.333ᵍ 166.667ᵍ 200ᵍ 233.333ᵍ "
                             "266.667ᵍ 300ᵍ 333.333ᵍ 366.667ᵍ").split(' ');
}

void TestPlotter2D::polarLabels()
{
    QFETCH(AngleMode, angles);
    QFETCH(QStringList, labels);
    TestPlotter plotter;
    plotter.setAutoGridStyle(false);
    plotter.setGridStyleHint(CircleGrid);
    plotter.setShowPolarAngles(true);
    plotter.setAngleMode(angles);
    // With the tick labels off, the only texts left besides the angles are the axis names and the
    // edge values.
    plotter.setShowTickLabels({});
    plotter.setViewport(Default, true);
    QStringList texts = svgTexts(plotter.svg());
    // Both axes have a 10 and a -10 at their edges, and removeOne drops a single occurrence, so
    // each is listed twice.
    for (const char* fixed : { "x", "y", "10", "-10", "10", "-10" })
        texts.removeOne(fixed);
    // The comparison covers the order as well, so the angles must be drawn from 0 upward.
    QCOMPARE(texts, labels);

    // Without the grid there are no angle labels.
    plotter.setShowGrid(false);
    // The six fixed texts remain although the polar angles are still switched on.
    QCOMPARE(svgTexts(plotter.svg()).size(), 6);
}

void TestPlotter2D::autoGridFollowsCurrentPlot()
{
    PlotsModel model;
    addFixedCurve(model, new FixedCurve({ QPointF(0, 0) }, {}, PolarCoordinates));
    TestPlotter plotter;
    // Angle labels belong to the circular grid, so the text π/6 reveals which grid style is in
    // effect.
    plotter.setShowPolarAngles(true);
    plotter.setViewport(Default, true);
    plotter.setModel(&model);
    QVERIFY(!svgTexts(plotter.svg()).contains(QString::fromUtf8("π/6")));
    // The polar curve turns the grid circular only once it is the current one; being in the model
    // is not enough.
    plotter.current = 0;
    QVERIFY(svgTexts(plotter.svg()).contains(QString::fromUtf8("π/6")));
    // The hint wins once the automatic style is off.
    plotter.setAutoGridStyle(false);
    QVERIFY(!svgTexts(plotter.svg()).contains(QString::fromUtf8("π/6")));
}

void TestPlotter2D::gridLines_data()
{
    // 400 x 400 pixels for -10..10: 20 pixels per unit; world (1, 7) is pixel (220, 60).
    QTest::addColumn<GridStyle>("style");
    QTest::addColumn<bool>("minor");
    QTest::addColumn<QPoint>("drawn");
    QTest::addColumn<QPoint>("empty");
    // Pixel row 50 is y = 7.5, halfway between two horizontal lines, so only a vertical line can
    // colour it.
    QTest::newRow("square: x = 1") << SquareGrid << false << QPoint(220, 50) << QPoint(230, 50);
    QTest::newRow("square: y = 7") << SquareGrid << false << QPoint(250, 60) << QPoint(250, 50);
    QTest::newRow("vertical only") << VerticalLineGrid << false << QPoint(220, 50) << QPoint(250, 60);
    QTest::newRow("horizontal only") << HorizontalLineGrid << false << QPoint(250, 60) << QPoint(220, 50);
    // The second pixel lies on the line x = 1, ten pixels from the crossing. A full line would
    // colour it, a cross does not.
    QTest::newRow("cross at (1, 7)") << CrossGrid << false << QPoint(220, 62) << QPoint(220, 50);
    // An arm covers the fourth pixel from its centre but not the eighth.
    QTest::newRow("cross arm") << CrossGrid << false << QPoint(224, 60) << QPoint(228, 60);
    // Showing minor ticks adds no minor crosses: column 225 is a minor position, a quarter unit
    // past x = 1, and stays white.
    QTest::newRow("minor crosses off: major only") << CrossGrid << true << QPoint(220, 60) << QPoint(225, 52);
}

void TestPlotter2D::gridLines()
{
    QFETCH(GridStyle, style);
    QFETCH(bool, minor);
    QFETCH(QPoint, drawn);
    QFETCH(QPoint, empty);
    TestPlotter plotter;
    plotter.setAutoGridStyle(false);
    plotter.setGridStyleHint(style);
    plotter.setShowMinorTicks(minor);
    plotter.setViewport(Default, true);
    const QImage image = plotter.render();
    const QColor grid = QColor(Qt::lightGray).lighter(120);
    // Colours are compared exactly, so a line blended over neighbouring pixels would fail.
    QCOMPARE(image.pixelColor(drawn).rgb(), grid.rgb());
    QCOMPARE(image.pixelColor(empty).rgb(), QColor(Qt::white).rgb());
}

void TestPlotter2D::minorGridColour()
{
    TestPlotter plotter;
    plotter.setShowMinorGrid(true);
    plotter.setViewport(Default, true);
    const QImage image = plotter.render();
    const QColor grid = QColor(Qt::lightGray).lighter(120);
    // Every fourth line is major; index 0 is the axis.
    QCOMPARE(image.pixelColor(220, 52).rgb(), grid.rgb());
    // Minor lines are 5 pixels apart, so 225 and 215 are the neighbours of the major line at 220.
    // Row 52 falls between the horizontal lines at 50 and 55, which leaves only vertical lines to
    // be measured.
    QCOMPARE(image.pixelColor(225, 52).value(), 249);
    // The major grid colour is grey, whose hue Qt reports as -1, so the minor colour has to be
    // without a tint too.
    QCOMPARE(image.pixelColor(225, 52).hsvHue(), grid.hsvHue());
    QCOMPARE(image.pixelColor(215, 52).value(), 249);
    // Column 200 is x = 0, where the bluish axis has to cover the grid.
    QVERIFY(image.pixelColor(200, 52).blue() - image.pixelColor(200, 52).red() > 50);
}

void TestPlotter2D::ticksByOrientation()
{
    TestPlotter plotter;
    // A grid line would run through column 220 and spoil the check for white there. Labels are
    // turned off as well, since they might cover the pixels read.
    plotter.setShowGrid(false);
    plotter.setShowTickLabels({});
    plotter.setShowTicks(Qt::Vertical);
    // Reads back empty right after Qt::Vertical was set, so it is no mere echo of the setting.
    QCOMPARE(plotter.ticksShown(), QFlags<Qt::Orientation>());
    plotter.setViewport(Default, true);
    const QImage image = plotter.render();
    const QColor text = QPalette().color(QPalette::Current, QPalette::Text);
    // The x axis (row 200) would carry a tick at column 220 pointing up; the y axis (column 200)
    // carries one at row 180 pointing right.
    QCOMPARE(image.pixelColor(220, 198).rgb(), QColor(Qt::white).rgb());
    // Row 180 is y = 1, and column 202 is two pixels to the right of the y axis, within the length
    // of the tick.
    QCOMPARE(image.pixelColor(202, 180).rgb(), text.rgb());
}

void TestPlotter2D::farViewportsDrawQuickly_data()
{
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<GridStyle>("style");
    // Circles are centred on the origin. Drawing them all from radius zero outward would mean
    // millions before the first visible one.
    QTest::newRow("far right, circles") << QRectF(1e7, 10, 20, -20) << CircleGrid;
    QTest::newRow("far corner, circles") << QRectF(1e9, 1e9, 1, -1) << CircleGrid;
    // Line numbers near 1e12 do not fit a 32-bit int, which ends at about 2.1e9.
    QTest::newRow("beyond int indexes") << QRectF(1e12, 10, 20, -20) << SquareGrid;
    // Near 1e15 neighbouring doubles are 0.125 apart. A loop that adds a much smaller step never
    // advances, so it would not end.
    QTest::newRow("beyond int indexes, crosses") << QRectF(-1e15, 1e15, 2, -2) << CrossGrid;
    // The right edge is a finite 1e300, so the viewport is accepted, but squaring such coordinates
    // for a radius overflows.
    QTest::newRow("huge") << QRectF(-1e300, 1e300, 2e300, -2e300) << CircleGrid;
    // Around 1 a width of 1e-12 spans only some 4500 distinct doubles, about eleven per pixel.
    QTest::newRow("tiny") << QRectF(1, 1, 1e-12, -1e-12) << CircleGrid;
}

// Views far from the origin, enormous or tiny, draw in bounded time without crashing.
void TestPlotter2D::farViewportsDrawQuickly()
{
    QFETCH(QRectF, viewport);
    QFETCH(GridStyle, style);
    TestPlotter plotter;
    plotter.setAutoGridStyle(false);
    plotter.setGridStyleHint(style);
    // The minor grid, polar axis and angles are switched on for all rows, so that their drawing
    // code meets the extreme ranges too.
    plotter.setShowMinorGrid(true);
    plotter.setShowPolarAxis(true);
    plotter.setShowPolarAngles(true);
    plotter.setViewport(viewport, true);
    const QImage image = plotter.render();
    // The picture's contents are not examined; the point is that render() returns at all.
    QVERIFY(!image.isNull());
}

// Supplies main() with the application object that fonts and palettes need. The moc include after
// it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestPlotter2D)
#include "tst_plotter2d.moc"
