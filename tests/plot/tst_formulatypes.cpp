// SPDX-License-Identifier: MIT
// From text to geometry for every kind of plot: the type a formula is recognised as when a host
// adds it to a model, and that one update gives it geometry.

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

using namespace Zorvan;

// The test goes through PlotsModel, the way a host does, and not straight to the factory. One row
// stands for one formula and the type it must be given.
class tst_FormulaTypes : public QObject
{
    Q_OBJECT

private slots:
    void recognisedAndSampled_data();
    void recognisedAndSampled();
};

void tst_FormulaTypes::recognisedAndSampled_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("typeName");

    // A formula without an equals sign is classified by the variables it contains and by the
    // dimension. With x alone in the plane it is y = F(x), and with y alone, as in the rows below,
    // x = F(y).
    QTest::newRow("y = F(x)") << "x*x" << int(Space2D) << "Plane Curve F(y)";
    QTest::newRow("y = F(x), shifted") << "x+4" << int(Space2D) << "Plane Curve F(y)";
    QTest::newRow("x = F(y)") << "y*y" << int(Space2D) << "Plane Curve F(x)";
    QTest::newRow("x = F(y), shifted") << "y+4" << int(Space2D) << "Plane Curve F(x)";
    QTest::newRow("polar rose") << "q->3*sin(q/0.142)" << int(Space2D) << "Polar Curve r=F(p: Polar)";
    QTest::newRow("polar spiral") << "q->q+3" << int(Space2D) << "Polar Curve r=F(p: Polar)";
    QTest::newRow("parametric plane") << "t->vector {t,t**2}" << int(Space2D) << "Parametric Curve 2D";
    // Both variables in the plane leave no coordinate for the result, so the expression is taken
    // as an implicit curve. In space x*x+y is a surface instead, since z is still free.
    QTest::newRow("implicit cubic") << "x^3-y^2+2" << int(Space2D) << "Implicit Curve";
    QTest::newRow("implicit quartic") << "y^2*(y^2-10)-x^2*(x^2-9)" << int(Space2D) << "Implicit Curve";
    QTest::newRow("implicit equation") << "x^2+y^2=9" << int(Space2D) << "Implicit Curve";
    QTest::newRow("polar implicit") << "r+p=0" << int(Space2D) << "Polar implicit Curve 0=F(r: Radial, p: Polar)";
    QTest::newRow("parametric space") << "t->vector {t,t**2,t}" << int(Space3D) << "Parametric Curve 3D";
    QTest::newRow("z = F(x, y)") << "x*x+y" << int(Space3D) << "Surface z=F(x,y)";
    QTest::newRow("z = F(x, y), sine") << "x+y*sin(x)" << int(Space3D) << "Surface z=F(x,y)";
    QTest::newRow("z = F(x, y), saddle") << "x*y" << int(Space3D) << "Surface z=F(x,y)";
    // The coordinate that does not occur becomes the result: y for x+z, and x for y+z.
    QTest::newRow("y = F(x, z)") << "x+z" << int(Space3D) << "Surface y=F(x,z)";
    QTest::newRow("x = F(y, z)") << "y+z" << int(Space3D) << "Surface x=F(y,z)";
    // For lambdas of two parameters that give a number, the parameter names decide: (r, p) is
    // cylindrical and (t, p) spherical. A lambda that gives a vector is a parametric surface.
    QTest::newRow("cylindrical") << "(r, p)->r*sin(p)" << int(Space3D) << "Cylindrical Surface z=F(r: Radial, p: Polar)";
    QTest::newRow("spherical") << "(t, p)->2" << int(Space3D) << "Spherical Surface Radial=F(t:Azimuth, p: Polar)";
    QTest::newRow("parametric surface") << "(u, v)->vector {u, v, u*v}" << int(Space3D) << "Parametric Surface";
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2-16" << int(Space3D) << "Implicit Surface";
    QTest::newRow("implicit gyroid") << "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)" << int(Space3D) << "Implicit Surface";
}

void tst_FormulaTypes::recognisedAndSampled()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);
    QFETCH(QString, typeName);

    PlotsModel model;
    // An empty list means that the formula was accepted; otherwise its messages become the failure
    // text.
    const QStringList errors = model.addFunction(formula, Dimension(dimension), {});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(model.rowCount(), 1);
    // The item is reached through the model's data role and used in place; the test does not
    // delete it.
    auto* item = model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
    QVERIFY(item);
    QCOMPARE(item->typeName(), typeName);
    QCOMPARE(int(item->spaceDimension()), dimension);

    const QVector3D corner1(-5.f, -5.f, -5.f), corner2(5.f, 5.f, 5.f);
    // The kinds share no single update() call: a plane curve takes a window, while space curves
    // and surfaces take two opposite corners of a box. The casts find out which applies.
    if (auto* curve = dynamic_cast<PlaneCurve*>(item)) {
        curve->update(QRectF(-10., 10., 20., -20.));
        QVERIFY(curve->isCorrect());
        QVERIFY(!curve->points().isEmpty());
    } else if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(item)) {
        spaceCurve->update(corner1, corner2);
        QVERIFY(spaceCurve->isCorrect());
        QVERIFY(!spaceCurve->points().isEmpty());
    } else if (auto* surface = dynamic_cast<Surface*>(item)) {
        surface->update(corner1, corner2);
        QVERIFY(surface->isCorrect());
        QVERIFY(!surface->vertices().isEmpty());
        QVERIFY(!surface->indexes().isEmpty());
        // Three consecutive indexes make one triangle, so a remainder would mean an incomplete
        // one.
        QCOMPARE(surface->indexes().size() % 3, 0);
        const int vertexCount = surface->vertices().size();
        // An index at or past the number of vertices would make whoever draws the surface read
        // outside the vertex list.
        for (unsigned int index : surface->indexes())
            QVERIFY(int(index) < vertexCount);
    } else {
        // Reached when none of the casts fits, so that a new kind of item cannot pass without
        // having its geometry checked.
        QFAIL("the item is no curve and no surface");
    }
}

QTEST_GUILESS_MAIN(tst_FormulaTypes)
#include "tst_formulatypes.moc"
