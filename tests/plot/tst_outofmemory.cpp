// SPDX-License-Identifier: MIT
#include "abstractplanecurve.h"
#include "abstractspacecurve.h"
#include "functiongraphaccess.h"
#include "marchingcubes.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

#include <new>

using namespace Zorvan;

namespace {

// Curves whose update runs out of memory half-way, after some points, when `fail` is set.
class StarvedPlaneCurve : public AbstractPlaneCurve
{
public:
    StarvedPlaneCurve() : AbstractPlaneCurve(Expression(QStringLiteral("x->x")), QSharedPointer<Variables>::create()) {}
    QStringList parameters() const override { return {QStringLiteral("x")}; }
    QString typeName() const override { return QStringLiteral("starved"); }
    QString iconName() const override { return {}; }
    CoordinateSystem coordinateSystem() const override { return CartesianCoordinates; }
    void update(const QRectF&) override
    {
        points = {QPointF(0, 0), QPointF(1, 1)};
        jumps = {1};
        if (fail)
            throw std::bad_alloc();
    }
    QPair<QPointF, QString> image(const QPointF& p) override { return {p, QString()}; }
    QLineF tangent(const QPointF&) override { return {}; }
    bool fail = true;
};

class StarvedSpaceCurve : public AbstractSpaceCurve
{
public:
    StarvedSpaceCurve() : AbstractSpaceCurve(Expression(QStringLiteral("t->vector{t,t,t}")), QSharedPointer<Variables>::create()) {}
    QStringList parameters() const override { return {QStringLiteral("t")}; }
    QString typeName() const override { return QStringLiteral("starved"); }
    QString iconName() const override { return {}; }
    CoordinateSystem coordinateSystem() const override { return CartesianCoordinates; }
    void update(const QVector3D&, const QVector3D&) override
    {
        points = {QVector3D(0, 0, 0), QVector3D(1, 1, 1)};
        if (fail)
            throw std::bad_alloc();
    }
    bool fail = true;
};

} // namespace

class TestOutOfMemory : public QObject
{
    Q_OBJECT

private slots:
    void implicitSurface();
    void curves();
};

// Memory runs out at each allocation of an update in turn: the surface reports it in its
// errors and holds no mesh (or, when only a smaller grid fitted, part of one), and the next
// update with memory enough draws the whole surface and drops the message.
void TestOutOfMemory::implicitSurface()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x^2+y^2+z^2-16"), Space3D, {}).isEmpty());
    auto* surface = dynamic_cast<Surface*>(model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    QVERIFY(surface);
    surface->update(QVector3D(), QVector3D());
    QVERIFY(surface->isCorrect());
    const QVector<QVector3D> whole = surface->vertices();
    QVERIFY(!whole.isEmpty());

    int failures = 0;
    for (int after = 0; after < 1000; ++after) {
        MarchingCubes::failAllocationsAfter(after);
        surface->update(QVector3D(), QVector3D());
        MarchingCubes::failAllocationsAfter(-1);
        if (surface->isCorrect())
            break;
        ++failures;
        const QString errors = surface->errors().join(QLatin1Char('\n'));
        QVERIFY2(errors.contains(QLatin1String("Not enough memory for the surface")), qPrintable(errors));
        QCOMPARE(surface->errors().size(), 1);
        QCOMPARE(errors.contains(QLatin1String("only part of it")), !surface->vertices().isEmpty());
        QCOMPARE(surface->normals().size(), surface->vertices().size());
    }
    QVERIFY(failures >= 5);
    QVERIFY(surface->errors().isEmpty());
    QCOMPARE(surface->vertices(), whole);
}

// A curve whose update runs out of memory keeps no points and says why; the next update that
// has the memory takes the message away.
void TestOutOfMemory::curves()
{
    auto* planeBackend = new StarvedPlaneCurve;
    std::unique_ptr<PlaneCurve> made(FunctionGraphAccess::make<PlaneCurve>(planeBackend));
    PlaneCurve& plane = *made;
    plane.update(QRectF(-10, 10, 20, -20));
    QVERIFY(plane.points().isEmpty());
    QVERIFY(plane.jumps().isEmpty());
    QCOMPARE(plane.errors(), QStringList{QStringLiteral("Not enough memory for the plot")});
    planeBackend->fail = false;
    plane.update(QRectF(-10, 10, 20, -20));
    QCOMPARE(plane.points().size(), 2);
    QVERIFY(plane.errors().isEmpty());

    auto* spaceBackend = new StarvedSpaceCurve;
    std::unique_ptr<SpaceCurve> madeSpace(FunctionGraphAccess::make<SpaceCurve>(spaceBackend));
    SpaceCurve& space = *madeSpace;
    space.update(QVector3D(), QVector3D());
    QVERIFY(space.points().isEmpty());
    QCOMPARE(space.errors(), QStringList{QStringLiteral("Not enough memory for the plot")});
}

QTEST_GUILESS_MAIN(TestOutOfMemory)
#include "tst_outofmemory.moc"
