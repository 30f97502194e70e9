// SPDX-License-Identifier: MIT
// Plane curves drawn as their formulas are: explicit equations, breaks at poles and steps at any
// scale, curves to the edges of their domain and of the window, and closed curves closed.

#include "abstractfunctiongraph.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <interpreter.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Zorvan;

namespace {

const double Pi = 3.14159265358979323846;
// The height is negative: the rectangle starts at y = 10 and runs down to y = -10, so top() is the
// larger y here. Code that compares against its edges has to normalize it first, as
// longestSegment() does.
const QRectF Viewport(-10, 10, 20, -20);

// Builds the graph through the factory. The result is null when the factory refuses the formula,
// and otherwise belongs to the caller.
std::unique_ptr<FunctionGraph> plotFor(const QString& formula, Dimension dimension = Space2D)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), dimension, {});
    if (!builder.canDraw())
        return nullptr;
    return std::unique_ptr<FunctionGraph>(builder.create(Qt::red, QStringLiteral("f")));
}

// Narrows plotFor() to plane curves, which include the polar and parametric ones used below. The
// result is null when the formula is refused or gives another kind of graph, such as an implicit
// curve. The default resolution of 500 is the one jumpsAtDiscontinuities() divides the window by.
std::unique_ptr<PlaneCurve> curveFor(const QString& formula, int resolution = 500)
{
    std::unique_ptr<FunctionGraph> plot = plotFor(formula);
    // The cast comes before the release, so on a failed cast the smart pointer still owns the
    // graph and deletes it on return.
    auto* curve = dynamic_cast<PlaneCurve*>(plot.get());
    if (!curve)
        return nullptr;
    // Ownership moves from the base pointer to the one returned below. Without the release both
    // would delete the same object.
    plot.release();
    curve->setResolution(resolution);
    return std::unique_ptr<PlaneCurve>(curve);
}

// False for NaN, which marks a place where the formula is undefined, and also for an infinite
// coordinate.
bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The longest drawn segment (between finite points, not across a jump) within the window.
double longestSegment(const PlaneCurve& curve, const QRectF& window)
{
    // After normalizing, top() is the smallest y and bottom() the largest, which the clipping
    // below relies on. With Viewport as given the two would be swapped and no segment would count.
    const QRectF area = window.normalized();
    double longest = 0;
    const QVector<QPointF>& points = curve.points();
    for (int i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1], b = points[i];
        // A jump index names the first point after a break, so index i says that nothing is drawn
        // from point i - 1 to point i.
        if (curve.jumps().contains(i) || !isFinite(a) || !isFinite(b))
            continue;
        // Clipped to the window along y, where the false lines of poles run.
        const double top = std::min(std::max(a.y(), b.y()), area.bottom());
        // The box around the segment is clipped, not the segment itself. From (1.5, 300) to (1.6,
        // -300) in a window of -10 to 10, top becomes 10 and bottom -10, which measures 20. For a
        // segment wholly above the window, at y = 20 to 30, top is 10 and bottom 20, so it is not
        // counted.
        const double bottom = std::max(std::min(a.y(), b.y()), area.top());
        // Here left holds the larger x and right the smaller, just as top and bottom hold the
        // larger and smaller y. That is why the conditions below ask for left >= right.
        const double left = std::min(std::max(a.x(), b.x()), area.right());
        const double right = std::max(std::min(a.x(), b.x()), area.left());
        // Equality is allowed across the direction measured, so that an exactly vertical segment,
        // whose two x are the same, still counts. The check below does the same for a horizontal
        // one.
        if (top > bottom && left >= right)
            longest = std::max(longest, top - bottom);
        if (left > right && top >= bottom)
            longest = std::max(longest, left - right);
    }
    return longest;
}

} // namespace

// Each test function takes its rows from the function of the same name ending in _data, except
// budgetEndsTheUpdate(), which has none. Curves are built afresh within each row; the update work
// limit is static and shared between tests, which is why cleanup() resets it.
class TestCurveTruth : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row, also when a failed check returned
    // early. A limit left over from budgetEndsTheUpdate() would otherwise cut short the updates of
    // the tests after it.
    void cleanup() { AbstractFunctionGraph::setUpdateWorkLimit(0); }
    void explicitEquations_data();
    void explicitEquations();
    void jumpsAtDiscontinuities_data();
    void jumpsAtDiscontinuities();
    void edgesOfTheDomain_data();
    void edgesOfTheDomain();
    void samplesTheWholeRange_data();
    void samplesTheWholeRange();
    void parameterCurvesBreak_data();
    void parameterCurvesBreak();
    void closedCurvesClose_data();
    void closedCurvesClose();
    void budgetEndsTheUpdate();
    void picturesHaveNoPoleLines_data();
    void picturesHaveNoPoleLines();
    void messagesOnStandardError_data();
    void messagesOnStandardError();
};

// A row with an empty last column is checked for its type name only. The others are also compared,
// point by point, with the formula without its left side.
void TestCurveTruth::explicitEquations_data()
{
    QTest::addColumn<QString>("equation");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("bare"); // the formula it draws as, when it has one

    const int plane = Space2D, space = Space3D;
    // The letter in the type name is the coordinate that the function gives: y=tan(x) is an F(y),
    // and x=sin(y) an F(x).
    const QString y = QStringLiteral("Plane Curve F(y)"), x = QStringLiteral("Plane Curve F(x)");
    const QString polar = QStringLiteral("Polar Curve r=F(p: Polar)");
    QTest::newRow("y=tan(x)") << "y=tan(x)" << plane << y << "tan(x)";
    QTest::newRow("y=1/x") << "y=1/x" << plane << y << "1/x";
    QTest::newRow("y=floor(x)") << "y=floor(x)" << plane << y << "floor(x)";
    // The variable that stands alone may be on either side of the equals sign.
    QTest::newRow("lone side on the right") << "x^2-1=y" << plane << y << "x^2-1";
    QTest::newRow("x=y^2/4") << "x=y^2/4" << plane << x << "y->y^2/4";
    QTest::newRow("x=sin(y)") << "x=sin(y)" << plane << x << "y->sin(y)";
    QTest::newRow("r=1+cos(p)") << "r=1+cos(p)" << plane << polar << "q->1+cos(q)";
    QTest::newRow("r=2") << "r=2" << plane << polar << "";
    QTest::newRow("z=x*y/4") << "z=x*y/4" << space << "Surface z=F(x,y)" << "";
    // In space the lone variable picks the direction of the surface: y=x*z is a height along y
    // over the x-z plane.
    QTest::newRow("y=x*z in space") << "y=x*z" << space << "Surface y=F(x,z)" << "";
    // Other shapes stay implicit.
    QTest::newRow("y on both sides") << "y=x*y+1" << plane << "Implicit Curve" << "";
    // Neither side is a single variable here, so there is nothing to solve for. In the rows before
    // and after, the lone variable also appears on the other side, which rules out the explicit
    // form just the same.
    QTest::newRow("circle") << "x^2+y^2=4" << plane << "Implicit Curve" << "";
    QTest::newRow("z of x, y, z") << "z=x*y*z" << space << "Implicit Surface" << "";
}

// Recognising the type is not enough: the equation must also be sampled exactly as its bare
// formula is, with the same points and the same breaks.
void TestCurveTruth::explicitEquations()
{
    QFETCH(QString, equation);
    QFETCH(int, dimension);
    QFETCH(QString, typeName);
    QFETCH(QString, bare);

    // The column holds an int, so the value is cast back to the enumeration here.
    std::unique_ptr<FunctionGraph> plot = plotFor(equation, Dimension(dimension));
    QVERIFY(plot);
    QCOMPARE(plot->typeName(), typeName);
    if (bare.isEmpty())
        return;
    std::unique_ptr<PlaneCurve> drawn = curveFor(equation), reference = curveFor(bare);
    // Both curves have the default resolution and get the same window, so their sample positions
    // must be identical and can be compared without a tolerance.
    drawn->update(Viewport);
    reference->update(Viewport);
    QCOMPARE(drawn->jumps(), reference->jumps());
    // Equal sizes are required before the loop, which indexes the reference with the positions of
    // the drawn curve.
    QCOMPARE(drawn->points().size(), reference->points().size());
    for (int i = 0; i < drawn->points().size(); ++i) {
        const QPointF a = drawn->points()[i], b = reference->points()[i];
        // NaN never equals itself, so an undefined y on both sides is accepted separately. An
        // undefined x would fail.
        QVERIFY(a.x() == b.x() && (a.y() == b.y() || (std::isnan(a.y()) && std::isnan(b.y()))));
    }
}

void TestCurveTruth::jumpsAtDiscontinuities_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QRectF>("window");
    QTest::addColumn<QVector<double>>("at"); // the true discontinuities in the window

    // The odd multiples of pi/2 between -10 and 10: the outermost is 5*pi/2 = 7.85, and the next,
    // 7*pi/2 = 11.0, is already outside. The values are in ascending order because the test pairs
    // them with the jumps by index.
    const QVector<double> poles = {-5 * Pi / 2, -3 * Pi / 2, -Pi / 2, Pi / 2, 3 * Pi / 2, 5 * Pi / 2};
    QTest::newRow("tan") << "tan(x)" << Viewport << poles;
    // The window runs from -0.5 to 0.5. tan(x)/100 gets beyond that only where tan(x) exceeds 50,
    // within 0.02 of a pole, while samples are 0.04 apart. A pole may therefore show in few
    // samples or in none that leave the window.
    QTest::newRow("tan/100, one unit high") << "tan(x)/100" << QRectF(-10, 0.5, 20, -1) << poles;
    // The step is 20.05 / 500 = 0.0401, so even steps from -10 give x = -0.0151 and then x =
    // 0.025, passing over the pole at 0.
    QTest::newRow("1/x, no sample at the pole") << "1/x" << QRectF(-10, 10, 20.05, -20) << QVector<double>{0};
    QTest::newRow("x/abs(x), first step") << "x/abs(x)" << QRectF(-10, 10, 20.05, -20) << QVector<double>{0};
    // The value goes from just under 1 to 6 at x = 1, a finite step on a curve that rises on both
    // sides.
    QTest::newRow("piecewise step") << "piecewise{x<1?x, ?x+5}" << Viewport << QVector<double>{1};
    QVector<double> evens, integers;
    for (int k = -8; k <= 8; k += 2)
        evens << k;
    for (int k = -9; k <= 9; ++k)
        integers << k;
    // The window ends at -9.5 and 9.5, halfway between integers, so no discontinuity falls on its
    // edge, where it would be unclear whether it counts. mod(x,2) drops at the nine even numbers
    // from -8 to 8, and the floor row steps at the nineteen integers from -9 to 9.
    QTest::newRow("mod(x,2)") << "mod(x,2)" << QRectF(-9.5, 10, 19, -20) << evens;
    QTest::newRow("floor(x)*0.5") << "floor(x)*0.5" << QRectF(-9.5, 10, 19, -20) << integers;
    // Steep continuous curves, and tan where it has no pole.
    QTest::newRow("atan(1000x)") << "atan(1000*x)" << Viewport << QVector<double>();
    // At x = 0.01 the value is 1e-6, so the curve just fills this tiny window. Together with the
    // next row it shows that a break cannot be told by a fixed difference in y.
    QTest::newRow("x^3, small window") << "x^3" << QRectF(-0.01, 1e-6, 0.02, -2e-6) << QVector<double>();
    // Samples are 0.4 apart, and near x = 100 the slope is 30000, so neighbours differ by about
    // 12000 although the curve is continuous.
    QTest::newRow("x^3, a million high") << "x^3" << QRectF(-100, 1e6, 200, -2e6) << QVector<double>();
    // A step of 0.04 moves the argument by 2 radians, about three samples to a period. Neighbours
    // differ by much of the full height and still must not be taken for a break.
    QTest::newRow("sin(50x)") << "sin(50*x)" << Viewport << QVector<double>();
    // The window stops at 1.5, short of pi/2 = 1.571. tan(1.5) is about 14.1, steep but inside the
    // window's height of 20.
    QTest::newRow("tan off its poles") << "tan(x)" << QRectF(-1.5, 20, 3, -40) << QVector<double>();
}

// Each jump lies within one sample of a true discontinuity, one jump for each.
void TestCurveTruth::jumpsAtDiscontinuities()
{
    QFETCH(QString, formula);
    QFETCH(QRectF, window);
    QFETCH(QVector<double>, at);

    std::unique_ptr<PlaneCurve> curve = curveFor(formula);
    QVERIFY(curve);
    curve->update(window);
    // The 500 is the default resolution of curveFor(); the two numbers have to change together.
    const double step = window.width() / 500;
    const QVector<int> jumps = curve->jumps();
    // The counts must agree before the loop, which reads the expected position with the index of
    // the jump.
    QCOMPARE(jumps.size(), at.size());
    for (int i = 0; i < jumps.size(); ++i) {
        // The jump index is that of the first point after the break, so the point before it closes
        // the part on the left.
        const QPointF left = curve->points()[jumps[i] - 1], right = curve->points()[jumps[i]];
        // A sample can fall on the discontinuity itself: for the piecewise row -10 + 275 * 0.04 is
        // 1. The 1e-9 allows for rounding there. The last condition keeps the gap from being wider
        // than one step.
        QVERIFY2(left.x() <= at[i] + 1e-9 && right.x() >= at[i] - 1e-9 && right.x() - left.x() <= step,
                 qPrintable(QStringLiteral("%1 .. %2 for %3").arg(left.x()).arg(right.x()).arg(at[i])));
    }
}

void TestCurveTruth::edgesOfTheDomain_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("last");
    // The edges inside, where the curve ends and starts again.
    QTest::addColumn<QVector<QPointF>>("inner");

    QTest::newRow("sqrt(1-x^2)") << "sqrt(1-x^2)" << QPointF(-1, 0) << QPointF(1, 0) << QVector<QPointF>();
    QTest::newRow("asin") << "asin(x)" << QPointF(-1, -Pi / 2) << QPointF(1, Pi / 2) << QVector<QPointF>();
    // The edge lies between the even samples x = 2.00 and x = 2.04. At 2.04 the curve is already
    // sqrt(0.03) = 0.17 high, about seven of the test's pixels away from (2.01, 0), so the even
    // samples alone do not reach the edge closely enough.
    QTest::newRow("sqrt, one edge") << "sqrt(x-2.01)" << QPointF(2.01, 0) << QPointF(10, std::sqrt(7.99))
                                    << QVector<QPointF>();
    // Undefined between -2.001 and 2.001. The outer points are at the window's sides, and the two
    // inner ones are where the drawing must stop and start again.
    QTest::newRow("a gap inside") << "sqrt(abs(x)-2.001)" << QPointF(-10, std::sqrt(7.999))
                                  << QPointF(10, std::sqrt(7.999))
                                  << QVector<QPointF>{QPointF(-2.001, 0), QPointF(2.001, 0)};
    // Parametric curves, over t = -5 * 3.1415 .. 5 * 3.1415.
    const double reach = 5 * 3.1415;
    QTest::newRow("parametric half circle") << "t->vector{t, sqrt(1-t^2)}" << QPointF(-1, 0) << QPointF(1, 0)
                                            << QVector<QPointF>();
    // The parameter begins to give values at t = 1.003, but the plotted x is t/2, so the edge is
    // expected at x = 0.5015. Edges have to be found in the parameter, not in x.
    QTest::newRow("parametric, one edge") << "t->vector{t/2, sqrt(t-1.003)}" << QPointF(1.003 / 2, 0)
                                          << QPointF(reach / 2, std::sqrt(reach - 1.003)) << QVector<QPointF>();
    QTest::newRow("parametric, a gap inside")
        << "t->vector{t/4, sqrt(abs(t)-2.001)}" << QPointF(-reach / 4, std::sqrt(reach - 2.001))
        << QPointF(reach / 4, std::sqrt(reach - 2.001))
        << QVector<QPointF>{QPointF(-2.001 / 4, 0), QPointF(2.001 / 4, 0)};
}

// The first and last defined points, and every defined point beside an undefined one, lie
// within a pixel (of 800 across 20 units) of an edge.
void TestCurveTruth::edgesOfTheDomain()
{
    QFETCH(QString, formula);
    QFETCH(QPointF, first);
    QFETCH(QPointF, last);
    QFETCH(QVector<QPointF>, inner);

    std::unique_ptr<PlaneCurve> curve = curveFor(formula);
    curve->update(Viewport);
    const QVector<QPointF>& points = curve->points();
    // The list defined keeps the finite points in curve order; ends keeps those of them that have
    // an undefined neighbour. A finite point at the start or end of the whole curve has no
    // neighbour on that side and may be missing from ends, which is why first and last are checked
    // through defined.
    QVector<QPointF> defined, ends;
    for (int i = 0; i < points.size(); ++i) {
        if (!isFinite(points[i]))
            continue;
        defined << points[i];
        if ((i > 0 && !isFinite(points[i - 1])) || (i + 1 < points.size() && !isFinite(points[i + 1])))
            ends << points[i];
    }
    // first() and last() below need a list that is not empty.
    QVERIFY(!defined.isEmpty());
    // One pixel is 0.025 units here.
    const double pixel = 20. / 800;
    const auto text = [](const QPointF& p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); };
    for (const auto& pair : {qMakePair(defined.first(), first), qMakePair(defined.last(), last)})
        QVERIFY2(QLineF(pair.first, pair.second).length() < pixel, qPrintable(text(pair.first)));
    // The outer edges are allowed as well, since a curve such as sqrt(1-x^2) can have undefined
    // points beyond them.
    const QVector<QPointF> edges = QVector<QPointF>{first, last} + inner;
    for (const QPointF& end : ends) {
        // Checks from the curve to the expected edges: the drawing may not stop anywhere else.
        const bool near = std::any_of(edges.begin(), edges.end(),
                                      [&](const QPointF& e) { return QLineF(end, e).length() < pixel; });
        QVERIFY2(near, qPrintable(text(end)));
    }
    // Checks the other way, from the expected edges to the curve. A curve drawn straight across
    // the gap has no ends there, so it would pass the loop above but fails here.
    for (const QPointF& edge : inner) {
        const bool reached = std::any_of(ends.begin(), ends.end(),
                                         [&](const QPointF& e) { return QLineF(edge, e).length() < pixel; });
        QVERIFY2(reached, qPrintable(QStringLiteral("no end at ") + text(edge)));
    }
}

// The last column is a lower bound, so that refinement may add points.
void TestCurveTruth::samplesTheWholeRange_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QRectF>("window");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("last");
    QTest::addColumn<int>("minimumPoints");

    // The resolution counts steps, not points: 10 steps need 11 points with both ends, and 2 steps
    // in the next row need 3.
    QTest::newRow("x^2 at resolution 10") << "x^2" << Viewport << 10 << QPointF(-10, 100) << QPointF(10, 100) << 11;
    QTest::newRow("resolution 2 is a line") << "x^2" << Viewport << 2 << QPointF(-10, 100) << QPointF(10, 100) << 3;
    // x = F(y) runs over the window's height.
    QTest::newRow("x=sin(y)") << "y->sin(y)" << QRectF(-2, 10, 4, -20) << 500
                              << QPointF(std::sin(-10.), -10) << QPointF(std::sin(10.), 10) << 400;
    // Far from zero the doubles lie 0.125 apart: their nine positions are sampled.
    QTest::newRow("window far from zero") << "sin(x)" << QRectF(1e15, 1, 1, -1) << 500
                                          << QPointF(1e15, std::sin(1e15)) << QPointF(1e15 + 1, std::sin(1e15 + 1)) << 9;
}

void TestCurveTruth::samplesTheWholeRange()
{
    QFETCH(QString, formula);
    QFETCH(QRectF, window);
    QFETCH(int, resolution);
    QFETCH(QPointF, first);
    QFETCH(QPointF, last);
    QFETCH(int, minimumPoints);

    std::unique_ptr<PlaneCurve> curve = curveFor(formula, resolution);
    curve->update(window);
    const QVector<QPointF>& points = curve->points();
    // The smallest minimum in the rows is 3, so this check also guarantees that first() and last()
    // have a point to return.
    QVERIFY2(points.size() >= minimumPoints, qPrintable(QString::number(points.size())));
    QCOMPARE(points.first(), first);
    QCOMPARE(points.last(), last);
}

// The parameter keeps its default interval in these rows, and the window is Viewport.
void TestCurveTruth::parameterCurvesBreak_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("jumps"); // -1: some
    QTest::addColumn<int>("points"); // every sample, when not -1
    QTest::addColumn<double>("longest"); // no drawn segment crosses this much of the window

    QTest::newRow("hyperbola") << "t->vector{t, 1/t}" << -1 << -1 << 2.;
    // The parameter runs to 15.7075, just short of 5*pi. Between those ends tan(t) has poles at
    // the odd multiples of pi/2 up to 9*pi/2 = 14.14, five on each side, which makes 10 breaks.
    QTest::newRow("tangent asymptotes") << "t->vector{tan(t), t/3}" << 10 << -1 << 2.;
    // The line x = 1 itself runs across the window.
    QTest::newRow("polar secant") << "q->1/cos(q)" << 32 << -1 << 20.;
    // Smooth curves keep every sample.
    QTest::newRow("circle") << "t->vector{cos(t), sin(t)}" << 0 << 5001 << 2.;
    // The exact count fails if a false break or a refinement adds or removes a point on a smooth
    // curve.
    QTest::newRow("Lissajous") << "t->vector{3*sin(2*t), 2*cos(3*t)}" << 0 << 5001 << 2.;
    QTest::newRow("rose") << "q->2*sin(3*q)" << 0 << 795 << 2.;
    QTest::newRow("spiral") << "q->q/4" << 0 << 795 << 2.;
}

// No drawn segment runs across the window: the asymptotes are breaks.
void TestCurveTruth::parameterCurvesBreak()
{
    QFETCH(QString, formula);
    QFETCH(int, jumps);
    QFETCH(int, points);
    QFETCH(double, longest);

    std::unique_ptr<PlaneCurve> curve = curveFor(formula);
    curve->update(Viewport);
    if (jumps >= 0)
        QCOMPARE(curve->jumps().size(), jumps);
    else
        QVERIFY(!curve->jumps().isEmpty());
    if (points >= 0)
        QCOMPARE(curve->points().size(), points);
    // A false line from a far right point to a far left one would be clipped to the window and
    // measure 20, well over the limit of 2 that applies to the rows other than the polar secant.
    QVERIFY2(longestSegment(*curve, Viewport) <= longest, qPrintable(QString::number(longestSegment(*curve, Viewport))));
}

void TestCurveTruth::closedCurvesClose_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("to");
    QTest::addColumn<QPointF>("end");

    QTest::newRow("circle over 0..2pi") << "q->2" << 2 * Pi << QPointF(2, 0);
    // After 6*pi the angle has made three full turns and points along x again, with radius 6*pi /
    // 2 = 3*pi.
    QTest::newRow("spiral over 0..6pi") << "q->q/2" << 6 * Pi << QPointF(3 * Pi, 0);
    QTest::newRow("parametric circle") << "t->vector{cos(t), sin(t)}" << 2 * Pi << QPointF(1, 0);
}

void TestCurveTruth::closedCurvesClose()
{
    QFETCH(QString, formula);
    QFETCH(double, to);
    QFETCH(QPointF, end);

    std::unique_ptr<PlaneCurve> curve = curveFor(formula);
    // The formulas are lambdas whose parameter is a single letter, so the first character is the
    // name that setInterval() needs.
    const QString parameter = formula.left(1);
    QVERIFY(curve->setInterval(parameter, 0., to));
    curve->update(Viewport);
    QVERIFY(curve->jumps().isEmpty());
    // The last sample must sit on the end of the interval itself. On the circle of radius 2 a
    // parameter only 1e-10 short would miss by 2e-10 and fail, so steps that stop just before the
    // end are not enough.
    QVERIFY(QLineF(curve->points().last(), end).length() < 1e-12);
}

// An update that would take minutes stops at its budget with what it has, and says so; an
// ordinary one stays whole.
void TestCurveTruth::budgetEndsTheUpdate()
{
    // The limit must be set before update(), and it stays in force for the ordinary curves below,
    // which have to finish within it.
    AbstractFunctionGraph::setUpdateWorkLimit(2000000);
    // The sum has 100000 terms for each sample, but the factor 1e-300 keeps it from changing
    // sin(x) visibly. At one step a term, the limit of 2000000 would last for about 20 of the 500
    // samples.
    std::unique_ptr<PlaneCurve> heavy = curveFor(QStringLiteral("sum(sin(x*k)*1e-300 : k=1..100000)+sin(x)"));
    // The counter is a running total, so only the difference across the update is meaningful.
    const qint64 before = Eval::stepsTaken();
    heavy->update(Viewport);
    const qint64 steps = Eval::stepsTaken() - before;
    // Twice the limit leaves room for the work that is under way when the limit is reached.
    QVERIFY2(steps < 4000000, qPrintable(QString::number(steps)));
    QVERIFY(!heavy->points().isEmpty());
    // The last point lies left of the window's edge, which shows that the range was cut short and
    // not merely sampled more coarsely.
    QVERIFY(heavy->points().last().x() < 10);
    QVERIFY(heavy->errors().join(QLatin1Char(' ')).contains(QStringLiteral("incomplete")));

    for (const QString& formula : {QStringLiteral("sin(x)"), QStringLiteral("tan(x)"),
                                   QStringLiteral("t->vector{tan(t), t/3}"), QStringLiteral("q->1/cos(q)")}) {
        std::unique_ptr<PlaneCurve> ordinary = curveFor(formula);
        ordinary->update(Viewport);
        QVERIFY2(ordinary->errors().isEmpty(), qPrintable(formula));
    }
    // The message goes with the next complete update.
    AbstractFunctionGraph::setUpdateWorkLimit(0);
    // Without the small limit the update runs to its end; 20 steps in place of 500 keep that
    // affordable with this heavy formula. The moved window gives the update a new range to sample.
    heavy->setResolution(20);
    heavy->update(Viewport.translated(1, 0));
    QVERIFY(heavy->errors().isEmpty());
}

void TestCurveTruth::picturesHaveNoPoleLines_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("vertical"); // lines through poles are vertical, else horizontal
    QTest::addColumn<QVector<double>>("at");
    QTest::addColumn<double>("from"); // the part of the line away from the curve
    QTest::addColumn<double>("to");

    QTest::newRow("y=tan(x)") << "y=tan(x)" << true
                              << QVector<double>{-5 * Pi / 2, -3 * Pi / 2, -Pi / 2, Pi / 2, 3 * Pi / 2, 5 * Pi / 2}
                              << -4. << 4.;
    // The curve itself comes near these lines at y = 0 and y = 2, so only the stretch from 0.3 to
    // 1.7 is searched.
    QTest::newRow("mod(x,2)") << "mod(x,2)" << true << QVector<double>{-8, -6, -4, -2, 2, 4, 6, 8} << 0.3 << 1.7;
    QVector<double> asymptotes;
    // The poles of tan(t) lie at t = pi/2 + k*pi, and the plotted y is t/3. This gives ten
    // horizontal lines from y = -4.71 to y = 4.71.
    for (int k = -5; k <= 4; ++k)
        asymptotes << (Pi / 2 + k * Pi) / 3;
    // The curve is at x = 1 or -1 when t is pi/4 from a pole, 0.26 units or about five pixels from
    // the line, and so outside the two pixels searched on either side.
    QTest::newRow("t->vector{tan(t), t/3}") << "t->vector{tan(t), t/3}" << false << asymptotes << -1. << 1.;
}

// The picture of `zorvan plot` (400 pixels for 20 units each way) has no pixel of the curve's
// colour on the lines through the poles, away from the curve itself.
void TestCurveTruth::picturesHaveNoPoleLines()
{
    QFETCH(QString, formula);
    QFETCH(bool, vertical);
    QFETCH(QVector<double>, at);
    QFETCH(double, from);
    QFETCH(double, to);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("curve.png"));
    QProcess tool;
    tool.start(QStringLiteral(ZORVAN_TOOL),
               {QStringLiteral("plot"), QStringLiteral("--size"), QStringLiteral("400x400"),
                QStringLiteral("--viewport"), QStringLiteral("-10,10,-10,10"), QStringLiteral("--colors"),
                QStringLiteral("#ff0000"), QStringLiteral("-o"), path, formula});
    // False both on a timeout and when the tool could not be started; the exit code means
    // something only after this.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QImage image(path);
    // Also fails for a picture that could not be loaded, before any pixel is read from it.
    QCOMPARE(image.size(), QSize(400, 400));
    // Converts a coordinate to a pixel counted from the left or from the bottom: -10 gives 0, 0
    // gives 200, and pi/2 gives 231.
    const auto pixel = [](double units) { return int(std::lround((units + 10) * 20)); };
    const auto isCurve = [&](int column, int row) {
        // Image rows count downwards from the top, while row counts upwards like y, hence the
        // flip.
        const QColor c = image.pixelColor(column, 399 - row);
        // The bounds also take in pixels where the curve's red is partly blended with what is
        // behind it.
        return c.red() > 200 && c.green() < 120 && c.blue() < 120;
    };
    // An empty picture would have no lines through the poles either, so the curve must first be
    // shown to be there.
    int curvePixels = 0;
    for (int column = 0; column < 400; ++column)
        for (int row = 0; row < 400; ++row)
            curvePixels += isCurve(column, row);
    QVERIFY2(curvePixels > 500, "the curve is drawn");
    for (double line : at) {
        // Five pixels across, because a false line between two samples may lie slightly beside the
        // pole. For tan(x) the curve is still about five pixels away from the line at y = 4, so it
        // does not come into this band.
        for (int across = pixel(line) - 2; across <= pixel(line) + 2; ++across) {
            for (int along = pixel(from); along <= pixel(to); ++along) {
                // For horizontal asymptotes the position across the line is a row and the position
                // along it a column, so the arguments change places.
                const bool hit = vertical ? isCurve(across, along) : isCurve(along, across);
                QVERIFY2(!hit, qPrintable(QStringLiteral("curve colour on the line at %1").arg(line)));
            }
        }
    }
}

void TestCurveTruth::messagesOnStandardError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString plot = QStringLiteral("plot"), geometry = QStringLiteral("geometry");
    for (const QString& command : {plot, geometry}) {
        // Three ways to have no points: an equation without real solutions, a root that is
        // negative throughout, and a value that is not a number.
        for (const QString& formula : {QStringLiteral("x^2+y^2=-1"), QStringLiteral("sqrt(-1-x^2)"),
                                       QStringLiteral("x*nan")}) {
            QTest::newRow(qPrintable(command + QLatin1Char(' ') + formula))
                << QStringList{command, formula} << QStringLiteral("nothing of '%1' lies in this window").arg(formula);
        }
        // The circle of radius 5 crosses this strip only near x = -5 and x = 5, as two nearly
        // vertical pieces 0.00002 high, which are easy to miss between samples.
        QTest::newRow(qPrintable(command + QStringLiteral(" thin strip")))
            << QStringList{command, QStringLiteral("--viewport"), QStringLiteral("-10,10,-0.00001,0.00001"),
                           QStringLiteral("x^2+y^2=25")}
            << QStringLiteral("parts of the curve may be missing");
    }
}

// The picture or the geometry is still written (exit 0); what the update found is said.
void TestCurveTruth::messagesOnStandardError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // Only the plot command is given an output file. QFETCH made a local copy of the list, so the
    // row's own data is not changed.
    if (arguments.first() == QLatin1String("plot"))
        arguments << QStringLiteral("-o") << dir.filePath(QStringLiteral("p.png"));
    QProcess tool;
    tool.start(QStringLiteral(ZORVAN_TOOL), arguments);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    if (arguments.first() == QLatin1String("plot"))
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("p.png"))));
}

// No GUI application is needed: the curves are computed in this process, and pictures are drawn by
// the separate tool.
QTEST_GUILESS_MAIN(TestCurveTruth)
#include "tst_curvetruth.moc"
