// SPDX-License-Identifier: MIT
// The Cartesian and parametric samplers evaluate their samples in bulk calls: every formula
// gives the same points, bit for bit, and the same jumps as when each sample is evaluated on
// its own, whatever the chunk of samples per call.

#include "abstractplanecurve.h"
#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/spacecurve.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Zorvan;

namespace {

// The rectangle starts at its upper edge, y = 10, and has a negative height, so y runs down to
// -10.
const QRectF Viewport(-10, 10, 20, -20);

// The result of one run in a form that can be compared number by number. It stays empty when the
// item could not be made or its formula is not correct.
struct Sampled
{
    // Flat list: two numbers for each point of a plane curve, three for a curve in space.
    QVector<double> coordinates;
    QVector<int> jumps;
};

// Each item gets its own store with two helper functions. r(n) gives n up to 1, because its sum
// then runs from 1 to 0 and is empty, and fails above 1. That makes a formula that fails on some
// samples of a bulk call and not on others.
QSharedPointer<Variables> store()
{
    auto variables = QSharedPointer<Variables>::create();
    // Fails ("too many terms") where n > 1 only.
    variables->modify(QStringLiteral("r"), Expression(QStringLiteral("n->n+sum(k : k=1..piecewise{n>1 ? 1e20, ? 0})")));
    // A function that returns a vector, for a curve whose components come out of a call and not
    // from a vector written in the formula.
    variables->modify(QStringLiteral("p"), Expression(QStringLiteral("t->vector{t^2, sin(t)}")));
    return variables;
}

// The curve's points and jumps after one update, sampled with `chunk` samples per bulk call.
Sampled sample(const QString& id, const QString& lambda, int resolution, double from, double to,
               int chunk)
{
    // The chunk size is a global setting, not one of the item. It has to be in place before the
    // update below, and it stays until it is set again.
    setCurveBulkPoints(chunk);
    Sampled out;
    QScopedPointer<FunctionGraph> item(
        BackendRegistry::instance()->createPlotItem(id, Expression(lambda), store()));
    if (!item || !item->isCorrect())
        return out;
    // Zero keeps the resolution the item starts with; the parametric rows rely on that.
    if (resolution > 0)
        item->setResolution(resolution);
    // Equal ends mean that no interval was asked for. The first parameter is enough, as the curves
    // sampled here have just one.
    if (from != to)
        item->setInterval(item->parameters().first(), from, to);
    // Plane and space curves share no update call: one takes a rectangle, the other two corners of
    // a box, so the class decides how to sample.
    if (auto* plane = dynamic_cast<PlaneCurve*>(item.data())) {
        plane->update(Viewport);
        for (const QPointF& p : plane->points())
            out.coordinates << p.x() << p.y();
        out.jumps = plane->jumps();
    } else if (auto* space = dynamic_cast<SpaceCurve*>(item.data())) {
        space->update(QVector3D(10, 10, 10), QVector3D(-10, -10, -10));
        // QVector3D stores floats, so curves in space are compared at single precision, widened to
        // double.
        for (const QVector3D& p : space->points())
            out.coordinates << p.x() << p.y() << p.z();
        out.jumps = space->jumps();
    }
    return out;
}

// Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal. It also lets a NaN match
// itself when the bits agree.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestCurveBulk : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each data row, also when a check has ended the row early, so a chunk of 1 or 7
    // does not leak into the next one.
    void cleanup() { setCurveBulkPoints(1024); }
    void sameAsOnePoint_data();
    void sameAsOnePoint();
};

void TestCurveBulk::sameAsOnePoint_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("lambda");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<double>("from"); // an interval when from != to
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("jumps");

    // The names give the computed coordinate: y stands for the type whose argument is x, and x for
    // the one whose argument is y.
    const QString y = QStringLiteral("2|1|x"), x = QStringLiteral("2|1|y");
    QTest::newRow("sine") << y << "x->sin(x)" << 5000 << 0. << 0. << false;
    QTest::newRow("more samples than reserved up front") << y << "x->sin(x)" << 1200000 << 0. << 0. << false;
    QTest::newRow("constant") << y << "x->5" << 200 << 0. << 0. << false;
    QTest::newRow("reciprocal") << y << "x->1/x" << 200 << 0. << 0. << true;
    QTest::newRow("reciprocal, fine") << y << "x->1/x" << 5000 << 0. << 0. << true;
    QTest::newRow("tangent") << y << "x->tan(x)" << 333 << 0. << 0. << true;
    QTest::newRow("tangent, fine") << y << "x->tan(x)" << 5000 << 0. << 0. << true;
    QTest::newRow("double pole") << y << "x->1/(x-1)^2" << 1000 << 0. << 0. << true;
    QTest::newRow("sine of reciprocal") << y << "x->sin(1/x)" << 5000 << 0. << 0. << false;
    QTest::newRow("floor") << y << "x->floor(x)" << 5000 << 0. << 0. << true;
    QTest::newRow("integer steps on every sample") << y << "x->floor(5*x*x)" << 80 << 0. << 0. << true;
    QTest::newRow("integer modulo") << y << "x->mod(floor(x), 3)" << 400 << 0. << 0. << true;
    QTest::newRow("sign") << y << "x->sign(x)" << 200 << 0. << 0. << true;
    // Unlike sign(x), this quotient is 0/0 at zero and so undefined there. The row expects no
    // jump, while the sign row does.
    QTest::newRow("sign-like quotient") << y << "x->x/abs(x)" << 300 << 0. << 0. << false;
    QTest::newRow("boolean") << y << "x->sin(3*x)>0" << 400 << 0. << 0. << true;
    QTest::newRow("piecewise") << y << "x->piecewise{x<0 ? -1, x<2 ? x^2, ? 7}" << 500 << 0. << 0. << true;
    QTest::newRow("piecewise of mixed formats") << y << "x->piecewise{x<0 ? 1, ? 2.5+x}" << 500 << 0. << 0. << true;
    QTest::newRow("square root") << y << "x->sqrt(x)" << 500 << 0. << 0. << false;
    // ln(0) is infinite: a point of its own.
    QTest::newRow("logarithm") << y << "x->ln(x)" << 5000 << 0. << 0. << true;
    QTest::newRow("not a number anywhere") << y << "x->sqrt(-1-x*x)" << 500 << 0. << 0. << false;
    QTest::newRow("real power") << y << "x->x^x" << 700 << 0. << 0. << false;
    QTest::newRow("failing where x > 1") << y << "x->r(x)" << 300 << 0. << 0. << false;
    QTest::newRow("interval") << y << "x->x^2" << 200 << -1. << 3. << false;
    QTest::newRow("pole in an interval") << y << "x->1/x" << 1500 << -2. << 2. << true;
    // Near 1e20 neighbouring doubles are 16384 apart, while 1e5 over 100 samples is a step of
    // 1000. Many samples therefore fall on the same x.
    QTest::newRow("step below the precision of x") << y << "x->x" << 100 << 1e20 << 1e20 + 1e5 << false;
    QTest::newRow("F(y)") << x << "y->y^2-3" << 250 << 0. << 0. << false;
    QTest::newRow("F(y), steps") << x << "y->floor(y)" << 250 << 0. << 0. << true;

    const QString plane = QStringLiteral("2|1|t"), space = QStringLiteral("4|1|t");
    QTest::newRow("parabola") << plane << "t->vector{t, t^2}" << 0 << 0. << 0. << false;
    QTest::newRow("circle") << plane << "t->vector{cos(t), sin(t)}" << 0 << 0. << 0. << false;
    QTest::newRow("line") << plane << "t->vector{2*t+1, t}" << 0 << 0. << 0. << false;
    QTest::newRow("hyperbola") << plane << "t->vector{t, 1/t}" << 0 << 0. << 0. << true;
    QTest::newRow("half undefined") << plane << "t->vector{sqrt(t), t}" << 0 << 0. << 0. << false;
    QTest::newRow("defined between edges") << plane << "t->vector{t, sqrt(1-t^2)}" << 0 << 0. << 0. << false;
    QTest::newRow("asymptotes") << plane << "t->vector{tan(t), t/3}" << 0 << 0. << 0. << true;
    QTest::newRow("tangent of t") << plane << "t->vector{t, tan(t)}" << 0 << 0. << 0. << true;
    QTest::newRow("piecewise component") << plane << "t->vector{floor(t), piecewise{t<0 ? t, ? -t}}" << 0 << 0. << 0. << true;
    QTest::newRow("one component failing where t > 1") << plane << "t->vector{t, r(t)}" << 0 << 0. << 0. << false;
    QTest::newRow("vector of a function") << plane << "t->p(t)" << 0 << 0. << 0. << false;
    QTest::newRow("parametric interval") << plane << "t->vector{t*t, t^3}" << 0 << 0. << 1. << false;
    QTest::newRow("space") << space << "t->vector{t, t^2, sin(t)}" << 0 << 0. << 0. << false;
    QTest::newRow("space, one component failing where t > 1") << space << "t->vector{cos(t), sin(t), r(t)}" << 0 << 0. << 0. << false;
    // sqrt(t) is undefined below zero, so the pole of 1/t has defined points on one side only and
    // no jump is expected.
    QTest::newRow("space, undefined parts") << space << "t->vector{t, 1/t, sqrt(t)}" << 0 << 0. << 0. << false;
}

void TestCurveBulk::sameAsOnePoint()
{
    QFETCH(QString, id);
    QFETCH(QString, lambda);
    QFETCH(int, resolution);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, jumps);

    // One sample per call is the reference for the larger chunks.
    const Sampled onePoint = sample(id, lambda, resolution, from, to, 1);
    // The row with steps below the precision of x may yield no points at all; for the others an
    // empty result would make the comparisons meaningless.
    QVERIFY2(!onePoint.coordinates.isEmpty() || lambda == QLatin1String("x->x"), "nothing sampled");
    // Checks the reference itself, since equal results alone would also pass if both ways missed
    // the same jump.
    QCOMPARE(!onePoint.jumps.isEmpty(), jumps);
    // Matches a call of r, but not the end of floor(, where no word starts at the r. Samples on
    // which r fails must appear as NaN coordinates and not vanish, or the row would not test
    // failures inside a chunk.
    if (lambda.contains(QRegularExpression(QStringLiteral("\\br\\("))))
        QVERIFY(std::any_of(onePoint.coordinates.begin(), onePoint.coordinates.end(),
                            [](double c) { return std::isnan(c); }));
    // A large chunk, an odd one and the smallest that still holds more than one sample put the
    // borders between calls at different places along the curve.
    for (int chunk : { 1024, 7, 2 }) {
        const Sampled bulk = sample(id, lambda, resolution, from, to, chunk);
        QCOMPARE(bulk.jumps, onePoint.jumps);
        // The sizes must agree first: a mismatch returns here, so the loop can index both lists.
        QCOMPARE(bulk.coordinates.size(), onePoint.coordinates.size());
        for (int i = 0; i < bulk.coordinates.size(); ++i) {
            const double a = bulk.coordinates.at(i), b = onePoint.coordinates.at(i);
            // Two NaNs count as equal whatever their sign or payload bits. The message prints 17
            // significant digits, enough to tell any two different doubles apart.
            if (!sameBits(a, b) && !(std::isnan(a) && std::isnan(b)))
                QFAIL(qPrintable(QStringLiteral("chunk %1, coordinate %2: %3 != %4")
                                     .arg(chunk).arg(i).arg(a, 0, 'g', 17).arg(b, 0, 'g', 17)));
        }
    }
}

QTEST_GUILESS_MAIN(TestCurveBulk)
#include "tst_curvebulk.moc"
