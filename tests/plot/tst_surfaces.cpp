// SPDX-License-Identifier: MIT
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/expression.h>

#include <QCryptographicHash>
#include <QSet>
#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

// Adds the formula as a space plot and returns its surface (owned by the model), updated once
// as the 3D plotter does.
Surface* addSurface(PlotsModel& model, const QString& formula, bool update = true)
{
    // Errors are printed and turned into a null result, so the QVERIFY(surface) that follows in
    // the tests stops them before the pointer is used.
    const QStringList errors = model.addFunction(formula, Space3D, {});
    if (!errors.isEmpty()) {
        qWarning() << formula << errors;
        return nullptr;
    }
    // The new plot is taken to be the model's last row. The dynamic_cast gives null when the
    // formula became some other type of plot, which the callers catch in the same way as an error.
    const QModelIndex row = model.index(model.rowCount() - 1, 0);
    auto* surface = dynamic_cast<Surface*>(row.data(PlotsModel::PlotItemRole).value<PlotItem*>());
    // With update set to false the mesh is not computed here, so the test can first set an
    // interval or a resolution.
    if (surface && update)
        surface->update(QVector3D(), QVector3D());
    return surface;
}

bool fuzzyEqual(const QVector3D& a, const QVector3D& b)
{
    // The tolerance is an absolute distance. For coordinates up to 16, as x*y gives on −4..4, it
    // leaves room for a few float rounding steps.
    return (a - b).length() < 1e-5f;
}

QSet<float> coordinates(const QVector<QVector3D>& points, int axis)
{
    // Values are gathered as exact floats. A count of 32 therefore also shows that a grid line has
    // the same float at each of its points, since two values that differ in the last bit would
    // count twice.
    QSet<float> values;
    for (const QVector3D& p : points)
        values.insert(p[axis]);
    return values;
}

// Every edge of the mesh lies in exactly two triangles.
bool isClosed(const Surface& surface)
{
    // The smaller index comes first in the key, so an edge counts alike in whichever direction a
    // triangle runs along it: triangles 0,1,2 and 2,1,3 both count (1,2), which gives it two uses.
    // This suits only meshes that share vertices; where each triangle has its own, every edge
    // would be used once.
    QHash<QPair<unsigned, unsigned>, int> edges;
    const QVector<unsigned int> indexes = surface.indexes();
    for (int t = 0; t + 2 < indexes.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            // The modulo closes the triangle: for e = 2 the third corner is paired with the first.
            const unsigned a = indexes[t + e], b = indexes[t + (e + 1) % 3];
            ++edges[qMakePair(qMin(a, b), qMax(a, b))];
        }
    for (int uses : edges)
        if (uses != 2)
            return false;
    // A mesh without triangles has no wrongly used edge, yet it must not pass as closed.
    return !edges.isEmpty();
}

} // namespace

class TestSurfaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recognised_data();
    void recognised();
    void gridMeshOfXTimesY();
    void fyzOfZeroLiesInThePlaneXZero();
    void cylindricalDisc();
    void noWallsAtPoles_data();
    void noWallsAtPoles();
    void parametricSurface();
    void restrictedIntervals_data();
    void restrictedIntervals();
    void intervalOnOneParameterKeepsTheOther();
    void sphereIsClosedWithOutwardNormals();
    void implicitSurfaceGeometry_data();
    void implicitSurfaceGeometry();
    void intervalOnOneAxisKeepsTheOthers();
    void gridResolutionChoosesTheGrid_data();
    void gridResolutionChoosesTheGrid();
    void fineGridMeshUnchanged_data();
    void fineGridMeshUnchanged();
    void workerThreadsLimited();
};

// Apart from the parametric row the formulas declare no parameters, so the type has to come from
// the names of the variables: x and y give z=F(x,y), r and p a cylindrical surface, t and p a
// spherical one. The enum is stored as int, which Qt Test can hold without a meta-type
// declaration.
void TestSurfaces::recognised_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("coordinates");

    QTest::newRow("z=F(x,y)") << "x*x+y" << "Surface z=F(x,y)" << "newfunction3d"
                              << int(CartesianCoordinates);
    QTest::newRow("y=F(x,z)") << "x+z" << "Surface y=F(x,z)" << "newfunction3d"
                              << int(CartesianCoordinates);
    QTest::newRow("x=F(y,z)") << "y+z" << "Surface x=F(y,z)" << "newfunction3d"
                              << int(CartesianCoordinates);
    QTest::newRow("cylindrical") << "r*sin(p)" << "Cylindrical Surface z=F(r: Radial, p: Polar)"
                                 << "newcylindrical" << int(CylindricalCoordinates);
    // A spherical surface is expected to report Cartesian coordinates, unlike the cylindrical one
    // above.
    QTest::newRow("spherical") << "t+p" << "Spherical Surface Radial=F(t:Azimuth, p: Polar)"
                               << "newspherical" << int(CartesianCoordinates);
    QTest::newRow("parametric") << "(u,v)->vector {u,v,u*v}" << "Parametric Surface"
                                << "draw-donut" << int(CartesianCoordinates);
    QTest::newRow("implicit") << "x*x+y*y+z*z-16" << "Implicit Surface"
                              << "draw-square-inverted-corners" << int(CartesianCoordinates);
}

// Each surface formula becomes its plot type in space and yields a mesh whose indexes all
// point into its vertices.
void TestSurfaces::recognised()
{
    QFETCH(QString, formula);
    QFETCH(QString, type);
    QFETCH(QString, icon);
    // This declares a local int that hides the helper function coordinates() within this test.
    QFETCH(int, coordinates);

    PlotsModel model;
    Surface* surface = addSurface(model, formula);
    QVERIFY(surface);
    QCOMPARE(surface->typeName(), type);
    QCOMPARE(surface->iconName(), icon);
    QCOMPARE(int(surface->spaceDimension()), int(Space3D));
    QCOMPARE(int(surface->coordinateSystem()), coordinates);
    QVERIFY(surface->errors().isEmpty());

    const QVector<unsigned int> indexes = surface->indexes();
    // Checked first, because neither the modulo nor the loop below would object to a mesh without
    // triangles.
    QVERIFY(!indexes.isEmpty());
    QCOMPARE(indexes.size() % 3, 0);
    for (unsigned int index : indexes)
        QVERIFY(index < unsigned(surface->vertices().size()));
}

void TestSurfaces::gridMeshOfXTimesY()
{
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("x*y"));
    QVERIFY(surface);
    const QVector<QVector3D> vertices = surface->vertices();
    const QVector<unsigned int> indexes = surface->indexes();
    // 32 samples per parameter make 31 × 31 = 961 cells of two triangles each. That gives 1922
    // normals, one per triangle, and 3 × 1922 = 5766 vertices and as many indexes.
    QCOMPARE(vertices.size(), 5766);
    QCOMPARE(surface->normals().size(), 1922);
    QCOMPARE(indexes.size(), 5766);
    // The indexes just count up, so no vertex is shared between triangles. Shared vertices could
    // not carry one flat normal per triangle.
    for (int n = 0; n < indexes.size(); ++n)
        QCOMPARE(indexes[n], unsigned(n));

    QVERIFY(fuzzyEqual(vertices[0], QVector3D(-4, -4, 16)));
    // One step is 8 / 31 = 0.2580645, so the second sample is −3.7419355 and z is −3.7419355 × −4
    // = 14.967742. Vertex 1 lies a step along x and vertex 2 a step along y, which fixes the
    // winding of the first triangle.
    QVERIFY(fuzzyEqual(vertices[1], QVector3D(-3.7419355f, -4, 14.967742f)));
    QVERIFY(fuzzyEqual(vertices[2], QVector3D(-4, -3.7419355f, 14.967742f)));
    QVERIFY(fuzzyEqual(vertices.last(), QVector3D(4, 4, 16)));
    // The stored normal has to agree with the winding in sign as well: with the vertices in
    // another order it would point the other way.
    QVERIFY(fuzzyEqual(surface->normals()[0],
                       QVector3D::normal(vertices[0], vertices[1], vertices[2])));

    // A second update replaces the mesh instead of appending to it.
    surface->update(QVector3D(), QVector3D());
    QCOMPARE(surface->vertices().size(), 5766);
}

void TestSurfaces::fyzOfZeroLiesInThePlaneXZero()
{
    PlotsModel model;
    // The body uses no variable, so the type must come from the parameter list, and the constant 0
    // becomes the x coordinate.
    Surface* surface = addSurface(model, QStringLiteral("(y,z)->0"));
    QVERIFY(surface);
    QCOMPARE(surface->typeName(), QStringLiteral("Surface x=F(y,z)"));
    const QVector<QVector3D> vertices = surface->vertices();
    QCOMPARE(vertices.size(), 5766);
    QCOMPARE(coordinates(vertices, 0), QSet<float>({ 0.0f }));
    // The first parameter runs along y, the second along z, each over 32 values of −4..4.
    QCOMPARE(coordinates(vertices, 1).size(), 32);
    QCOMPARE(coordinates(vertices, 2).size(), 32);
    QVERIFY(fuzzyEqual(vertices[0], QVector3D(0, -4, -4)));
    QVERIFY(fuzzyEqual(vertices[1], QVector3D(0, -3.7419355f, -4)));
    QVERIFY(fuzzyEqual(vertices[2], QVector3D(0, -4, -3.7419355f)));
}

// r and p both span −4..4: the disc of radius 4 is covered more than once.
void TestSurfaces::noWallsAtPoles_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("poleAxis"); // the coordinate whose sign flips at the pole: 0 x, 1 y, -1 none
    QTest::addColumn<bool>("cellsLeftOut");
    QTest::newRow("tan at x = ±π/2") << "tan(x)+0*y" << 0 << true;
    QTest::newRow("1/(x*y) at x = 0") << "1/(x*y)" << 0 << true;
    QTest::newRow("1/(x*y) at y = 0") << "1/(x*y)" << 1 << true;
    QTest::newRow("a step") << "piecewise{x<0.1 ? -3, ? 3}+0*y" << -1 << true;
    QTest::newRow("steep but continuous") << "10*x*y" << -1 << false;
    QTest::newRow("growing fast") << "exp(x+y)" << -1 << false;
}

// A grid cell whose corners lie on two sides of a pole is left out; a steep surface keeps all.
void TestSurfaces::noWallsAtPoles()
{
    QFETCH(QString, formula);
    QFETCH(int, poleAxis);
    QFETCH(bool, cellsLeftOut);
    PlotsModel model;
    Surface* surface = addSurface(model, formula);
    QVERIFY(surface);
    const QVector<QVector3D> v = surface->vertices();
    QCOMPARE(v.size() < 5766, cellsLeftOut);
    QVERIFY(v.size() > 5766 / 2);
    const double halfPi = 1.5707963267948966;
    for (int t = 0; t + 2 < v.size() && poleAxis >= 0; t += 3) {
        double low = 1e9, high = -1e9;
        for (int k = 0; k < 3; ++k) {
            const double c = poleAxis == 0 ? v[t + k].x() : v[t + k].y();
            // The poles of tan lie at odd multiples of π/2, those of 1/(x*y) at 0.
            const double side = formula.startsWith(QLatin1String("tan")) ? std::floor(c / halfPi + 1) / 2 : (c > 0);
            low = std::min(low, std::floor(side));
            high = std::max(high, std::floor(side));
        }
        QVERIFY2(low == high, qPrintable(QStringLiteral("triangle %1 spans a pole").arg(t / 3)));
    }
}

// r and p both span −4..4: the disc of radius 4 is covered more than once.
void TestSurfaces::cylindricalDisc()
{
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("(r,p)->1"));
    QVERIFY(surface);
    QCOMPARE(surface->typeName(), QStringLiteral("Cylindrical Surface z=F(r: Radial, p: Polar)"));
    float largest = 0;
    for (const QVector3D& v : surface->vertices()) {
        QCOMPARE(v.z(), 1.0f);
        largest = qMax(largest, QVector2D(v.x(), v.y()).length());
    }
    // The samples r = −4 and r = 4 both lie at distance 4 from the axis, so the largest radius is
    // 4 up to rounding.
    QVERIFY(qAbs(largest - 4) < 1e-5f);
    // The first sample has r = −4 and p = −4. The negative radius is kept and lands on the
    // opposite side, at about (2.61, −3.03).
    QCOMPARE(surface->vertices()[0].toVector2D(),
             QVector2D(float(-4 * std::cos(-4.0)), float(-4 * std::sin(-4.0))));
}

void TestSurfaces::parametricSurface()
{
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("(u,v)->vector {2*u,v-1,u*v}"));
    QVERIFY(surface);
    const QVector<QVector3D> vertices = surface->vertices();
    QCOMPARE(vertices.size(), 5766);
    // At u = v = −4 the vector is (2 × −4, −4 − 1, −4 × −4) = (−8, −5, 16), and at u = v = 4 it is
    // (8, 3, 16). The components differ, so swapped ones would show.
    QVERIFY(fuzzyEqual(vertices[0], QVector3D(-8, -5, 16)));
    QVERIFY(fuzzyEqual(vertices.last(), QVector3D(8, 3, 16)));
}

// Several rows sit close to a limit: p of a spherical surface may reach π but not 3.2, while its t
// and the cylindrical p are refused at 6.283185307179586 and accepted just below, at 6.28 and 6.
void TestSurfaces::restrictedIntervals_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("accepted");

    const QString spherical = QStringLiteral("(t,p)->2");
    const QString cylindrical = QStringLiteral("(r,p)->1");
    QTest::newRow("spherical p 0..π") << spherical << "p" << "0" << "3.141592653589793" << true;
    QTest::newRow("spherical p 0..3.2") << spherical << "p" << "0" << "3.2" << false;
    QTest::newRow("spherical t 0..2π") << spherical << "t" << "0" << "6.283185307179586" << false;
    QTest::newRow("spherical t 0..6.28") << spherical << "t" << "0" << "6.28" << true;
    QTest::newRow("spherical t negative lower") << spherical << "t" << "-1" << "1" << false;
    QTest::newRow("spherical p negative upper") << spherical << "p" << "-2" << "-1" << false;
    QTest::newRow("spherical lower above upper") << spherical << "t" << "2" << "1" << false;
    QTest::newRow("cylindrical p 0..2π") << cylindrical << "p" << "0" << "6.283185307179586"
                                         << false;
    QTest::newRow("cylindrical p 0..6") << cylindrical << "p" << "0" << "6" << true;
    QTest::newRow("cylindrical r negative") << cylindrical << "r" << "-1" << "2" << false;
    QTest::newRow("cylindrical r 0..10") << cylindrical << "r" << "0" << "10" << true;
    // The bounds' values are tested, not the interval held before the call.
    QTest::newRow("spherical p as expressions") << spherical << "p" << "0" << "2*2" << false;
    // The bounds evaluate to 0 and 6, which is below 2π. In the row above, 2*2 gives 4, which is
    // above π.
    QTest::newRow("spherical t as expressions") << spherical << "t" << "1-1" << "2*3" << true;
}

// Radii and angles refuse some bounds, both as numbers and as expressions; a refused interval
// changes nothing.
void TestSurfaces::restrictedIntervals()
{
    QFETCH(QString, formula);
    QFETCH(QString, argument);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(bool, accepted);

    PlotsModel model;
    // No update is needed, because setInterval itself judges the bounds.
    Surface* surface = addSurface(model, formula, false);
    QVERIFY(surface);
    bool numbers = true, upperIsNumber = true;
    const double min = lower.toDouble(&numbers), max = upper.toDouble(&upperIsNumber);
    if (numbers && upperIsNumber) {
        QCOMPARE(surface->setInterval(argument, min, max), accepted);
        QCOMPARE(surface->hasIntervals(), accepted);
        // Without this, an interval accepted as numbers would still be held, and the last
        // hasIntervals check would prove nothing about the second call.
        surface->clearIntervals();
    }

    QCOMPARE(surface->setInterval(argument, Expression(lower), Expression(upper)), accepted);
    QCOMPARE(surface->hasIntervals(), accepted);
}

// An interval on the first parameter alone leaves the second one on −4..4.
void TestSurfaces::intervalOnOneParameterKeepsTheOther()
{
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("x*y"), false);
    QVERIFY(surface);
    QVERIFY(surface->setInterval(QStringLiteral("x"), 0, 1));
    surface->update(QVector3D(), QVector3D());
    const QVector<QVector3D> vertices = surface->vertices();
    QCOMPARE(vertices.size(), 5766);
    // The interval changes the span of x, not the number of samples, so the vertex count stays.
    // The corners are (0, −4) with z = 0 and (1, 4) with z = 4.
    QVERIFY(fuzzyEqual(vertices[0], QVector3D(0, -4, 0)));
    QVERIFY(fuzzyEqual(vertices.last(), QVector3D(1, 4, 4)));
}

void TestSurfaces::sphereIsClosedWithOutwardNormals()
{
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("x^2+y^2+z^2-16"));
    QVERIFY(surface);
    const QVector<QVector3D> vertices = surface->vertices();
    const QVector<QVector3D> normals = surface->normals();
    // Guards the loop below, which would pass on an empty mesh.
    QVERIFY(vertices.size() > 1000);
    // An implicit surface has one normal per vertex, where a grid surface has one per triangle.
    QCOMPARE(normals.size(), vertices.size());
    for (int n = 0; n < vertices.size(); ++n) {
        // Vertices are placed on the edges of the sampling grid and only approximate the zero. The
        // allowed 0.01 is small beside the grid step of 0.1875.
        QVERIFY2(qAbs(vertices[n].length() - 4) < 0.01f, qPrintable(QString::number(n)));
        QVERIFY(qAbs(normals[n].length() - 1) < 1e-5f);
        // On a sphere around the origin the direction of a vertex is the exact outward normal. A
        // cosine of 0.99 allows about 8 degrees, and an inward normal would give a negative value.
        QVERIFY(QVector3D::dotProduct(normals[n], vertices[n].normalized()) > 0.99f);
    }
    QVERIFY(isClosed(*surface));
}

void TestSurfaces::implicitSurfaceGeometry_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("triangles");

    QTest::newRow("x²+y²+z²+1 has no zero") << "x^2+y^2+z^2+1" << 0 << 0;
    // z = 0 falls on grid points, whose zero counts as slightly positive: one sheet, its
    // vertices on the vertical edges just below the plane.
    QTest::newRow("plane z through grid points") << "(x,y,z)->z" << 64 * 64 << 63 * 63 * 2;
    // The last samples lie one step (0.1875) below the upper bounds.
    QTest::newRow("plane x=5.9 beyond the last sample") << "(x,y,z)->x-5.9" << 0 << 0;
    // 5.7 lies between the samples 5.625 and 5.8125, so each of the 64 × 64 grid lines along x
    // crosses the plane once. Two triangles for each of the 63 × 63 cells join the crossings.
    QTest::newRow("plane x=5.7 before the last sample") << "(x,y,z)->x-5.7" << 64 * 64
                                                         << 63 * 63 * 2;
}

void TestSurfaces::implicitSurfaceGeometry()
{
    QFETCH(QString, formula);
    QFETCH(int, vertices);
    QFETCH(int, triangles);

    PlotsModel model;
    Surface* surface = addSurface(model, formula);
    QVERIFY(surface);
    QCOMPARE(surface->typeName(), QStringLiteral("Implicit Surface"));
    QCOMPARE(surface->vertices().size(), vertices);
    QCOMPARE(surface->normals().size(), vertices);
    QCOMPARE(surface->indexes().size(), 3 * triangles);
    // The last sample on an axis is 6 − 0.1875 = 5.8125, just under the 5.82 tested here, so a
    // vertex beyond the samples fails.
    for (const QVector3D& v : surface->vertices())
        QVERIFY(v.x() < 6 - 0.18f && v.y() < 6 - 0.18f && v.z() < 6 - 0.18f);
}

// An interval on x alone leaves y and z on −6..6: half of the sphere.
void TestSurfaces::intervalOnOneAxisKeepsTheOthers()
{
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("x^2+y^2+z^2-16"), false);
    QVERIFY(surface);
    QVERIFY(surface->setInterval(QStringLiteral("x"), 0, 6));
    surface->update(QVector3D(), QVector3D());
    const QVector<QVector3D> vertices = surface->vertices();
    QVERIFY(!vertices.isEmpty());
    // The start value lies above anything in −6..6, so the first vertex replaces it.
    float lowest[3] = { 10, 10, 10 };
    for (const QVector3D& v : vertices)
        for (int a = 0; a < 3; ++a)
            lowest[a] = qMin(lowest[a], v[a]);
    QVERIFY(lowest[0] >= 0);
    // The sphere reaches down to −4, so values below −3.9 show that y and z were not cut along
    // with x.
    QVERIFY(lowest[1] < -3.9f);
    QVERIFY(lowest[2] < -3.9f);
}

void TestSurfaces::gridResolutionChoosesTheGrid_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("samples");
    QTest::newRow("unset: 64") << 0 << 64;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("37") << 37 << 37;
    QTest::newRow("100, in parallel slabs") << 100 << 100;
}

// The plane z = 0 on grid points: one vertex per column of the grid, two triangles per cell.
void TestSurfaces::gridResolutionChoosesTheGrid()
{
    QFETCH(int, resolution);
    QFETCH(int, samples);
    PlotsModel model;
    Surface* surface = addSurface(model, QStringLiteral("(x,y,z)->z"), false);
    QVERIFY(surface);
    QCOMPARE(surface->maximumGridResolution(), 512);
    // The resolution has to be set before the update, which computes the mesh.
    surface->setGridResolution(resolution);
    surface->update(QVector3D(), QVector3D());
    // A resolution of 2 gives 4 vertices and 6 indexes; 100 gives 10000 vertices and 6 × 99 × 99 =
    // 58806 indexes.
    QCOMPARE(surface->vertices().size(), samples * samples);
    QCOMPARE(surface->indexes().size(), 6 * (samples - 1) * (samples - 1));
}

void TestSurfaces::fineGridMeshUnchanged_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QByteArray>("digest");
    // Digests of the meshes as one thread sampled and extracted them.
    QTest::newRow("gyroid 96") << "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)" << 96 << QByteArray("7026f56b2f4403bc");
    QTest::newRow("sphere 80") << "x^2+y^2+z^2-16" << 80 << QByteArray("1602baed9686d627");
    QTest::newRow("piecewise with a NaN half 72")
        << "piecewise { x<1 ? sqrt(x^2+y^2+z^2)-3, ? (0/0) }" << 72 << QByteArray("0b39ab5a270b8a1b");
    // NaN below the sphere's samples along x: the vertices between the two are left out and
    // the others renumbered.
    QTest::newRow("piecewise with NaN below 72")
        << "piecewise { x>1 ? sqrt(x^2+y^2+z^2)-3, ? (0/0) }" << 72 << QByteArray("1fe3c0d18fc60914");
    // Parallel slabs, grid sizes that do not divide into them, a pole the interval bounds find.
    QTest::newRow("gyroid 203") << "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)" << 203 << QByteArray("687f9ca60793dbcb");
    QTest::newRow("sin 10 131") << "sin(10x)*sin(10y)*sin(10z)" << 131 << QByteArray("51603ed5ba38e779");
    QTest::newRow("pole 150") << "1/(x^2+y^2+z^2-4)-1" << 150 << QByteArray("36ef180fbde82e62");
    QTest::newRow("piecewise with a NaN half 190")
        << "piecewise { x<1 ? sqrt(x^2+y^2+z^2)-3, ? (0/0) }" << 190 << QByteArray("190d3667e84ef8c0");
    // Layers sampled in one call: axes the formula leaves out (x along the rows, z across the
    // layers) and parameters in another order.
    QTest::newRow("no x 100") << "y^2+z^2-9" << 100 << QByteArray("c4ab41a42a413f3d");
    QTest::newRow("no z 100") << "x^2+y^2-9" << 100 << QByteArray("910f54b20f49a41c");
    QTest::newRow("reordered 100") << "(z, y, x) -> x^2+2y^2+3z^2-16" << 100 << QByteArray("f7d759770e26bea8");
}

// Sampling and extraction in parallel slabs, each worker with its own analyzer, give the mesh
// of one thread bit for bit.
void TestSurfaces::fineGridMeshUnchanged()
{
    QFETCH(QString, formula);
    QFETCH(int, resolution);
    QFETCH(QByteArray, digest);
    PlotsModel model;
    Surface* surface = addSurface(model, formula, false);
    QVERIFY(surface);
    surface->setGridResolution(resolution);
    surface->update(QVector3D(), QVector3D());
    // Reports an empty mesh as such; otherwise it would show only as a digest that does not match.
    QVERIFY(!surface->indexes().isEmpty());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QVector<QVector3D> vertices = surface->vertices(), normals = surface->normals();
    const QVector<unsigned int> indexes = surface->indexes();
    // Vertices, normals and indexes enter one hash as raw bytes, and in another order they would
    // give another digest. The comparison uses the first 16 hex digits, which are 8 of the 20
    // bytes of SHA-1.
    hash.addData(reinterpret_cast<const char*>(vertices.constData()), vertices.size() * int(sizeof(QVector3D)));
    hash.addData(reinterpret_cast<const char*>(normals.constData()), normals.size() * int(sizeof(QVector3D)));
    hash.addData(reinterpret_cast<const char*>(indexes.constData()), indexes.size() * int(sizeof(unsigned)));
    QCOMPARE(hash.result().toHex().left(16), digest);
}

// A host limits the library's workers for the whole process; the mesh is the same whatever the
// count, and one thread means the calling thread alone.
void TestSurfaces::workerThreadsLimited()
{
    QCOMPARE(Surface::maximumWorkerThreads(), 0);
    const auto mesh = [](int threads) {
        Surface::setMaximumWorkerThreads(threads);
        PlotsModel model;
        Surface* surface = addSurface(model, QStringLiteral("sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)"), false);
        surface->setGridResolution(128);
        surface->update(QVector3D(), QVector3D());
        return qMakePair(surface->vertices(), surface->indexes());
    };
    const auto whole = mesh(0);
    QVERIFY(!whole.second.isEmpty());
    QVERIFY(mesh(1) == whole);
    QVERIFY(mesh(3) == whole);
    Surface::setMaximumWorkerThreads(-4);
    QCOMPARE(Surface::maximumWorkerThreads(), 0);
}

// No GUI application is set up, as computing a mesh needs none. The moc include has to follow
// because a Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSurfaces)
#include "tst_surfaces.moc"
