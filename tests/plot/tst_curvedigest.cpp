// SPDX-License-Identifier: MIT
// The points and breaks of plane curves, held to recorded digests of their bits: any change to
// the samplers that moves a single bit of a single point, or one break, shows here. The table
// runs over formulas that break the line in every way the samplers know (poles, steps, edges of
// the domain, infinite values, whole numbers), over windows near and far from zero and over
// updates stopped at their budget.
//
// After a deliberate change of the curves, print the new digests with ZORVAN_PRINT_DIGESTS=1.

#include "abstractfunctiongraph.h"
#include "abstractplanecurve.h"
#include "backendregistry.h"
#include "functioncartesian.h"
#include "parametercurve.h"
#include <ZorvanPlot/planecurve.h>

#include <QtTest>

#include <cstring>

using namespace Zorvan;

namespace {

// FNV-1a over 64 bits.
struct Digest
{
    // The recorded digests depend on this start value and on the multiplier below. Changing either
    // would change them all without any change in the curves.
    quint64 h = 1469598103934665603ull;
    // Feeds the word in one byte at a time, lowest first. Taking the bytes by shifting keeps the
    // result independent of the byte order of the machine.
    void add(quint64 word)
    {
        for (int i = 0; i < 8; ++i) {
            h ^= (word >> (8 * i)) & 0xff;
            // The product is meant to overflow: unsigned arithmetic wraps modulo 2^64, so this is
            // well defined.
            h *= 1099511628211ull;
        }
    }
    // Hashes the stored bits and not the value, so 0.0 and -0.0 give different digests, and so do
    // two NaNs with different bits.
    void add(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
    }
};

} // namespace

class TestCurveDigest : public QObject
{
    Q_OBJECT
private slots:
    // These settings are global and outlive the curve they were made for. A failed comparison
    // leaves the test in the middle of its runs, so only this slot, called after each row,
    // reliably puts them back.
    void cleanup()
    {
        AbstractFunctionGraph::setUpdateWorkLimit(0);
        setCurveBulkPoints(1024);
        setCurveVectorPasses(true);
        setCurveHalving(CurveHalving::ByCost);
        setCurveWidestPasses(true);
    }
    void sameBits_data();
    void sameBits();
};

void TestCurveDigest::sameBits_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("lambda");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QRectF>("viewport"); // upright, as the plotter passes it: height < 0
    QTest::addColumn<QPointF>("interval"); // none when x == y
    // In steps of the engine, not samples, so a costly formula reaches it with fewer points.
    QTest::addColumn<qint64>("workLimit"); // engine steps of one update; 0 for the default
    QTest::addColumn<QString>("digest");

    // As the data shows, y names the type over the argument x, and x the type over y.
    const QString y = QStringLiteral("2|1|x"), x = QStringLiteral("2|1|y");
    const QRectF window(-10, 10, 20, -20);
    // A default point is (0, 0). Its equal coordinates are what the test reads as no interval.
    const QPointF none;
    // clang-format off
    QTest::newRow("sine 500") << y << "x->sin(x)" << 500 << window << none << qint64(0) << "1132e88a316e88b9";
    QTest::newRow("sine 5000") << y << "x->sin(x)" << 5000 << window << none << qint64(0) << "4a9ffa34e9df7ef9";
    QTest::newRow("reciprocal 500") << y << "x->1/x" << 500 << window << none << qint64(0) << "e290c5cbcdbe6f86";
    QTest::newRow("reciprocal 5000") << y << "x->1/x" << 5000 << window << none << qint64(0) << "6bc8f821c5f07c8c";
    QTest::newRow("floor 500") << y << "x->floor(x)" << 500 << window << none << qint64(0) << "48f0a8169e63ef29";
    QTest::newRow("floor 5000") << y << "x->floor(x)" << 5000 << window << none << qint64(0) << "13b30b4dafb14683";
    // Over this window 5000 samples lie 20/5000 = 0.004 apart. Moving it by 0.001, a quarter of a
    // step, puts the pole at another place between its neighbouring samples.
    QTest::newRow("reciprocal, window shifted") << y << "x->1/x" << 5000 << window.translated(1e-3, 0) << none << qint64(0) << "40f87fe232176b87";
    QTest::newRow("tangent") << y << "x->tan(x)" << 5000 << QRectF(-3, 4, 10, -8) << none << qint64(0) << "6db670ce106d8e6f";
    QTest::newRow("double pole") << y << "x->1/(x-1)^2" << 1000 << window << none << qint64(0) << "3b8b17c2fd8ce729";
    QTest::newRow("sine of reciprocal") << y << "x->sin(1/x)" << 5000 << QRectF(-0.5, 1, 1, -2) << none << qint64(0) << "f8e14af187822c8e";
    // The step is 2/500 = 0.004, so 1000*x moves by 4 from one sample to the next. Around zero the
    // curve climbs almost as abruptly as a jump, though it has none.
    QTest::newRow("steep, continuous") << y << "x->atan(1000*x)" << 500 << QRectF(-1, 2, 2, -4) << none << qint64(0) << "b60152e0109ed917";
    QTest::newRow("logarithm") << y << "x->ln(x)" << 5000 << window << none << qint64(0) << "6cb92e3f41fc429d";
    QTest::newRow("square root") << y << "x->sqrt(x)" << 500 << window << none << qint64(0) << "a292439c6b002366";
    QTest::newRow("two edges") << y << "x->sqrt(1-x^2)" << 777 << QRectF(-2, 2, 4, -4) << none << qint64(0) << "cfef5fc8ddea2775";
    // exp(x) exceeds the largest double a little below x = 710, so the right part of this window
    // yields infinite values.
    QTest::newRow("overflow to infinity") << y << "x->exp(x)" << 300 << QRectF(-800, 1e300, 1600, -2e300) << none << qint64(0) << "fa8f5dd2b6d75fab";
    QTest::newRow("undefined at one sample") << y << "x->x/x" << 200 << window << none << qint64(0) << "f560695c0ecb8ac1";
    QTest::newRow("real power") << y << "x->x^x" << 700 << window << none << qint64(0) << "34707f878135a8f6";
    QTest::newRow("integer steps on every sample") << y << "x->floor(5*x*x)" << 80 << window << none << qint64(0) << "2184172a9278b757";
    QTest::newRow("integer modulo") << y << "x->mod(floor(x), 3)" << 400 << window << none << qint64(0) << "b6c170ad2731b6ed";
    QTest::newRow("boolean") << y << "x->sin(3*x)>0" << 400 << window << none << qint64(0) << "416a4b35b6a33462";
    QTest::newRow("sign") << y << "x->sign(x)" << 200 << window << none << qint64(0) << "f1e49f21a33aa11d";
    QTest::newRow("piecewise of mixed formats") << y << "x->piecewise{x<0 ? 1, ? 2.5+x}" << 500 << window << none << qint64(0) << "84a17f0d3824b7d2";
    QTest::newRow("piecewise") << y << "x->piecewise{x<0 ? -1, x<2 ? x^2, ? 7}" << 500 << window << none << qint64(0) << "dd6a489ba540e0f0";
    QTest::newRow("constant") << y << "x->5" << 200 << window << none << qint64(0) << "948ef906cc046941";
    QTest::newRow("line, turning at rounding") << y << "x->x/3" << 999 << window << none << qint64(0) << "5fc54e492d933075";
    // Turns of 0.9995e-7 and 1.0005e-7 rad a step: just straight enough to fold, and just not.
    QTest::newRow("turning just under the fold's bound") << y << "x->1.249375e-6*x^2" << 500 << window << none << qint64(0) << "2861a13c3199a63c";
    // The slope changes by twice the factor times the step of 20/500 = 0.04: 2 * 1.250625e-6 *
    // 0.04 = 1.0005e-7. The row above gives 0.9995e-7, so the pair encloses a bound of 1e-7 and a
    // slight move of that bound changes one of the digests.
    QTest::newRow("turning just over the fold's bound") << y << "x->1.250625e-6*x^2" << 500 << window << none << qint64(0) << "c9a46112db6910e4";
    QTest::newRow("not a number anywhere") << y << "x->sqrt(-1-x*x)" << 500 << window << none << qint64(0) << "97fc3c77e99c9705";
    QTest::newRow("parabola, far window") << y << "x->x*x" << 2000 << QRectF(-1e6, 1e12, 2e6, -1e12) << none << qint64(0) << "f0030fc9909bf028";
    // The step is about 3.3e-13, some 1500 times the spacing of doubles just above 1. x still
    // advances properly, but differences between neighbouring values keep only a few digits.
    QTest::newRow("tiny window") << y << "x->x^3-x" << 3000 << QRectF(1, 1e-9, 1e-9, -2e-9) << none << qint64(0) << "c11559777d8f1554";
    QTest::newRow("step below the precision of x") << y << "x->x" << 100 << window << QPointF(1e20, 1e20 + 1e5) << qint64(0) << "e13b782313065215";
    // Near 1e15 doubles are 0.125 apart, so the interval of length 1 holds nine different x for
    // 3000 samples. Unlike the straight line above, the curve turns between them.
    QTest::newRow("steps below the precision, curved") << y << "x->sin(x)" << 3000 << window << QPointF(1e15, 1e15 + 1) << qint64(0) << "a267d65c9039dd91";
    QTest::newRow("pole in an interval") << y << "x->1/x" << 1500 << window << QPointF(-2, 2) << qint64(0) << "059780e978ab335f";
    QTest::newRow("more samples than a chunk") << y << "x->sin(x)*x" << 12345 << window << none << qint64(0) << "dd56f5eea0d60a98";
    // The limit of 20000 steps is below the 50000 samples asked for, so the update ends early. The
    // digest then also pins where it ends, which must be the same for each chunk size.
    QTest::newRow("stopped at the budget") << y << "x->sin(x)" << 50000 << window << none << qint64(20000) << "4cc7b3aa93e385c1";
    QTest::newRow("poles, stopped at the budget") << y << "x->tan(x)" << 50000 << window << none << qint64(30000) << "c516d2034d2b08a4";
    // Steps of 1.5 times the visible change (a 200th of the window) between curved pieces:
    // jumps all the same.
    QTest::newRow("steps just over visible") << y << "x->0.15*floor(x)+0.01*x^2" << 500 << window << none << qint64(0) << "172f5ddc26c0bb9a";
    QTest::newRow("F(y), steps") << x << "y->floor(y)" << 250 << window << none << qint64(0) << "b0985917e60e4f7a";
    QTest::newRow("F(y), pole") << x << "y->1/y" << 600 << window << none << qint64(0) << "c2f04bb82921f55c";

    const QString polar = QStringLiteral("2|2|q"), plane = QStringLiteral("2|1|t");
    QTest::newRow("polar") << polar << "q->3*sin(q/0.142)" << 500 << window << none << qint64(0) << "052101e47f1d2a7d";
    QTest::newRow("polar, pole") << polar << "q->1/q" << 500 << window << none << qint64(0) << "d31ecef835ccfd14";
    // The interval is slightly longer than a full turn of about 6.283, and takes in the poles of
    // the tangent near 1.571 and 4.712.
    QTest::newRow("polar, interval") << polar << "q->tan(q)" << 500 << window << QPointF(0, 6.3) << qint64(0) << "f6e8265e116898d4";
    QTest::newRow("circle") << plane << "t->vector{cos(t), sin(t)}" << 500 << window << none << qint64(0) << "5123df03d925ee9b";
    QTest::newRow("hyperbola") << plane << "t->vector{t, 1/t}" << 500 << window << none << qint64(0) << "b43f2b440364653c";
    QTest::newRow("asymptotes") << plane << "t->vector{tan(t), t/3}" << 500 << window << none << qint64(0) << "5a0b0ca8c185837d";
    // The window is 20 high and a 200th of that is 0.1, so the steps of 0.15 are 1.5 times the
    // visible change, here in one component of a vector.
    QTest::newRow("parametric steps just over visible") << plane << "t->vector{t, 0.15*floor(t)+0.01*t^2}" << 500 << window << none << qint64(0) << "2667292c6a547988";
    QTest::newRow("defined between edges") << plane << "t->vector{t, sqrt(1-t^2)}" << 500 << window << none << qint64(0) << "a2f326c2127ddbd1";
    // clang-format on
}

void TestCurveDigest::sameBits()
{
    QFETCH(QString, id);
    QFETCH(QString, lambda);
    QFETCH(int, resolution);
    QFETCH(QRectF, viewport);
    QFETCH(QPointF, interval);
    QFETCH(qint64, workLimit);
    QFETCH(QString, digest);

    // Set once for the row, as it applies to all the runs below. cleanup takes it back.
    AbstractFunctionGraph::setUpdateWorkLimit(workLimit);
    // Chunks of samples per bulk call that split the curve at other places, the portable
    // passes in place of the vector ones, the narrower vector passes in place of the widest,
    // and bisections that evaluate one midpoint at a time in place of their bulk calls: the
    // same bits.
    struct Run
    {
        // Samples per bulk call. With 7, the calls split the curve at many more places than with
        // 1024.
        int chunk;
        bool vector;
        CurveHalving halving;
        bool widest;
    };
    // Short names for the two fixed ways of halving. The third, ByCost, is what cleanup restores
    // and is used by the last run.
    const CurveHalving bulk = CurveHalving::InBulk, oneByOne = CurveHalving::OneByOne;
    // Nine combinations, each held to the one digest of the row. The narrower passes are paired
    // with vector passes switched on, since the choice of width concerns those.
    for (const Run run : {Run{1024, true, bulk, true}, Run{7, true, bulk, true},
                          Run{1024, false, bulk, true}, Run{7, false, bulk, true},
                          Run{1024, true, oneByOne, true}, Run{7, false, oneByOne, true},
                          Run{1024, true, bulk, false}, Run{7, true, bulk, false},
                          Run{1024, true, CurveHalving::ByCost, true}}) {
        const int chunk = run.chunk;
        // All four settings are made before the item is created and updated, so the whole sampling
        // of a run happens under them.
        setCurveBulkPoints(chunk);
        setCurveVectorPasses(run.vector);
        setCurveHalving(run.halving);
        setCurveWidestPasses(run.widest);
        // A new item with an empty store for each run: its points come from its own update and
        // cannot be left over from the run before.
        QScopedPointer<FunctionGraph> item(BackendRegistry::instance()->createPlotItem(
            id, Expression(lambda), QSharedPointer<Variables>::create()));
        QVERIFY(item && item->isCorrect());
        auto* curve = dynamic_cast<PlaneCurve*>(item.data());
        QVERIFY(curve);
        curve->setResolution(resolution);
        // The point carries the two ends of the interval, x the start and y the end; it is not a
        // position in the plane.
        if (interval.x() != interval.y())
            curve->setInterval(curve->parameters().first(), interval.x(), interval.y());
        curve->update(viewport);

        Digest d;
        // The counts go in ahead of the points and of the jumps, so the digest also fixes where
        // one list ends and the next begins.
        d.add(quint64(curve->points().size()));
        for (const QPointF& p : curve->points()) {
            d.add(p.x());
            d.add(p.y());
        }
        d.add(quint64(curve->jumps().size()));
        // The cast is required: a plain int converts equally well to quint64 and to double, and
        // the call would be ambiguous.
        for (int j : curve->jumps())
            d.add(quint64(j));
        // Sixteen hexadecimal digits padded with zeros. Without the padding a digest such as
        // 059780e978ab335f would lose its first digit and not match the table.
        const QString found = QStringLiteral("%1").arg(d.h, 16, 16, QLatin1Char('0'));
        // Only the presence of the variable counts, so any value turns printing on. The comparison
        // still follows: with an outdated digest the first run prints its line and then ends the
        // row, and that line holds the value for the table.
        if (qEnvironmentVariableIsSet("ZORVAN_PRINT_DIGESTS"))
            qInfo("%s, chunk %d%s%s%s: %s (%d points, %d jumps)", QTest::currentDataTag(), chunk,
                  run.vector ? "" : ", portable", run.widest ? "" : ", narrower",
                  run.halving == bulk ? "" : run.halving == oneByOne ? ", halving one by one" : ", halving by cost",
                  qPrintable(found), curve->points().size(),
                  curve->jumps().size());
        // Comparing inside the loop names the first run that differs. If that is not the first run
        // at all, the ways of sampling disagree with each other and not just with the table.
        QCOMPARE(found, digest);
    }
}

QTEST_GUILESS_MAIN(TestCurveDigest)
#include "tst_curvedigest.moc"
