// SPDX-License-Identifier: MIT
// The 3D plotter without a GL context: its camera, and how it reads the rows of its model.
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter3des.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Zorvan;

namespace {

// A host without a window that counts its repaint requests.
class Plotter : public Plotter3DES
{
public:
    using Plotter3DES::Plotter3DES;
    int currentPlot() const override { return -1; }
    void modelChanged() override { ++modelChanges; }
    void renderGL() override { ++repaints; }
    QImage grabImage() override { return QImage(); }

    int repaints = 0;
    int modelChanges = 0;
};

const double Pi = 3.14159265358979323846;

// Rotation matrices written out, to check the camera against.
QMatrix4x4 rotationX(double degrees)
{
    const float c = float(std::cos(degrees * Pi / 180)), s = float(std::sin(degrees * Pi / 180));
    return QMatrix4x4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

QMatrix4x4 rotationZ(double degrees)
{
    const float c = float(std::cos(degrees * Pi / 180)), s = float(std::sin(degrees * Pi / 180));
    return QMatrix4x4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

QMatrix4x4 translationZ(float z)
{
    return QMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, z, 0, 0, 0, 1);
}

bool near(const QMatrix4x4& a, const QMatrix4x4& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.constData()[i] - b.constData()[i]) > 1e-4f)
            return false;
    return true;
}

PlotItem* itemOf(const PlotsModel& model, int row)
{
    return model.index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
}

bool hasGeometry(PlotItem* item)
{
    if (auto* surface = dynamic_cast<Surface*>(item))
        return !surface->indexes().isEmpty();
    if (auto* curve = dynamic_cast<SpaceCurve*>(item))
        return !curve->points().isEmpty();
    return false;
}

} // namespace

class TestPlotter3DES : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialState();
    void projection();
    void scaleIsClamped();
    void axisRotation();
    void axisRotationIgnoresDirection();
    void simpleRotation();
    void resetKeepsFieldOfView();
    void hints();
    void updatePlotsReadsRows();
    void setModel();
    void intervalChangeRecomputes();
};

void TestPlotter3DES::initialState()
{
    Plotter plotter;
    QCOMPARE(plotter.model(), nullptr);
    QCOMPARE(plotter.plotStyle(), TrianglesPlotStyle);
    QCOMPARE(plotter.plottingFocusPolicy(), DefaultPlottingFocus);
    QCOMPARE(plotter.referencePlaneColor(), QColor(Qt::darkGray));
    QCOMPARE(plotter.fieldOfView(), 60.0);
    QCOMPARE(plotter.rotationAngles(), QVector3D(-45, 0, -135));
    QVERIFY(!plotter.isRotationFixed());
    QVERIFY(!plotter.isUsingSimpleRotation());
    QCOMPARE(plotter.hintedAxis(), AxisNone);
    QCOMPARE(plotter.projectionMatrix(), QMatrix4x4());
    QCOMPARE(plotter.repaints, 0);
    QVERIFY(near(plotter.modelViewMatrix(), translationZ(-20) * rotationX(-45) * rotationZ(-135)));

    // The origin lies 20 in front of the camera; z points up the screen, x to the lower left and
    // y to the lower right, all three towards the viewer.
    const QMatrix4x4 view = plotter.modelViewMatrix();
    QVERIFY(qFuzzyCompare(view.map(QVector3D(0, 0, 0)).z(), -20.f));
    const QVector3D x = view.mapVector({1, 0, 0}), y = view.mapVector({0, 1, 0}), z = view.mapVector({0, 0, 1});
    QVERIFY(x.x() < 0 && x.y() < 0 && x.z() > 0);
    QVERIFY(y.x() > 0 && y.y() < 0 && y.z() > 0);
    QVERIFY(std::abs(z.x()) < 1e-6f && z.y() > 0 && z.z() > 0);
}

void TestPlotter3DES::projection()
{
    Plotter plotter;
    plotter.setViewport(QRectF(0, 0, 400, 200));
    QCOMPARE(plotter.repaints, 1);
    const float f = float(1 / std::tan(30 * Pi / 180));
    const float n = 0.1f, far = 3000.f;
    const QMatrix4x4 expected(f / 2, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), 2 * far * n / (n - far),
                              0, 0, -1, 0);
    QVERIFY(near(plotter.projectionMatrix(), expected));

    // A host area without height keeps the identity rather than a matrix of infinities.
    plotter.setViewport(QRectF(0, 0, 400, 0));
    QCOMPARE(plotter.projectionMatrix(), QMatrix4x4());
}

void TestPlotter3DES::scaleIsClamped()
{
    Plotter plotter;
    plotter.setViewport(QRectF(0, 0, 100, 100));
    const double expected[] = {30, 15, 7.5, 3.75, 1.875, 1, 1};
    for (double fov : expected) {
        plotter.scale(0.5);
        QCOMPARE(plotter.fieldOfView(), fov);
    }
    // Zooming changes the projection only, through the viewport.
    QCOMPARE(plotter.repaints, 1 + 7);
    Plotter wide;
    const QMatrix4x4 view = wide.modelViewMatrix();
    wide.scale(3);
    QCOMPARE(wide.fieldOfView(), 140.0);
    QCOMPARE(wide.modelViewMatrix(), view);
}

// With an axis fixed, rotate(0, 0) turns by nothing but still repaints; without one, a drag
// does nothing at all.
void TestPlotter3DES::axisRotation()
{
    Plotter plotter;
    plotter.setViewport(QRectF(0, 0, 399, 300));
    const QMatrix4x4 initial = plotter.modelViewMatrix();
    const int repaints = plotter.repaints;
    plotter.rotate(0, 0);
    plotter.rotate(30, 40);
    QCOMPARE(plotter.modelViewMatrix(), initial);
    QCOMPARE(plotter.repaints, repaints);

    plotter.fixRotation(QVector3D(0, 0, 2));
    QVERIFY(plotter.isRotationFixed());
    QCOMPARE(plotter.repaints, repaints);
    plotter.rotate(0, 0);
    QCOMPARE(plotter.repaints, repaints + 1);
    QVERIFY(near(plotter.modelViewMatrix(), initial));

    // A drag of length 50 over a width of 399 + 1 turns by 45 degrees about the normalised axis.
    plotter.rotate(30, 40);
    QVERIFY(near(plotter.modelViewMatrix(), initial * rotationZ(45)));
    plotter.fixRotation(QVector3D());
    QVERIFY(!plotter.isRotationFixed());
}

void TestPlotter3DES::axisRotationIgnoresDirection()
{
    Plotter left, right;
    for (Plotter* p : {&left, &right}) {
        p->setViewport(QRectF(0, 0, 399, 300));
        p->fixRotation(QVector3D(1, 0, 0));
    }
    const QMatrix4x4 initial = left.modelViewMatrix();
    left.rotate(10, 0);
    right.rotate(-10, 0);
    QCOMPARE(left.modelViewMatrix(), right.modelViewMatrix());
    QVERIFY(near(left.modelViewMatrix(), initial * rotationX(9)));
}

// One degree per pixel; the fixed axis is ignored but kept.
void TestPlotter3DES::simpleRotation()
{
    Plotter plotter;
    plotter.setUseSimpleRotation(true);
    QCOMPARE(plotter.repaints, 0);
    plotter.fixRotation(QVector3D(1, 0, 0));
    plotter.rotate(5, -3);
    QCOMPARE(plotter.rotationAngles(), QVector3D(-42, 0, -140));
    QCOMPARE(plotter.repaints, 1);
    QVERIFY(near(plotter.modelViewMatrix(), translationZ(-20) * rotationX(-42) * rotationZ(-140)));
    QVERIFY(plotter.isRotationFixed());
}

void TestPlotter3DES::resetKeepsFieldOfView()
{
    Plotter plotter;
    plotter.setViewport(QRectF(0, 0, 200, 100));
    const QMatrix4x4 initial = plotter.modelViewMatrix();
    plotter.scale(0.5);
    const QMatrix4x4 zoomed = plotter.projectionMatrix();
    plotter.setUseSimpleRotation(true);
    plotter.rotate(20, 7);
    plotter.fixRotation(QVector3D(0, 1, 0));
    const int repaints = plotter.repaints;
    plotter.resetViewport();
    QCOMPARE(plotter.repaints, repaints + 1);
    QCOMPARE(plotter.modelViewMatrix(), initial);
    QCOMPARE(plotter.rotationAngles(), QVector3D(-45, 0, -135));
    QCOMPARE(plotter.fieldOfView(), 30.0);
    QCOMPARE(plotter.projectionMatrix(), zoomed);
    QVERIFY(plotter.isUsingSimpleRotation());
    QVERIFY(plotter.isRotationFixed());
}

void TestPlotter3DES::hints()
{
    Plotter plotter;
    plotter.showAxisArrowHint(AxisNone);
    QCOMPARE(plotter.repaints, 0);
    plotter.showAxisArrowHint(AxisY);
    QCOMPARE(plotter.hintedAxis(), AxisY);
    plotter.showAxisArrowHint(AxisNone);
    QCOMPARE(plotter.hintedAxis(), AxisY);
    QCOMPARE(plotter.repaints, 1);
    plotter.hideAxisHint();
    QCOMPARE(plotter.hintedAxis(), AxisNone);
    QCOMPARE(plotter.repaints, 2);
    // Without a context there is nothing to read.
    QCOMPARE(plotter.selectAxisArrow(10, 10), AxisNone);
}

// Rows are computed once and only while visible; plane plots are passed over; the first row
// outside the model ends the range without a repaint.
void TestPlotter3DES::updatePlotsReadsRows()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x*y"), Space3D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x^2"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("t->vector{t, t^2, 1}"), Space3D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x-y"), Space3D, {}).isEmpty());
    itemOf(model, 3)->setVisible(false);

    Plotter plotter(&model);
    QCOMPARE(plotter.model(), &model);
    QCOMPARE(plotter.repaints, 0);
    QVERIFY(!hasGeometry(itemOf(model, 0)));

    plotter.updatePlots(QModelIndex(), 0, 10);
    QCOMPARE(plotter.repaints, 0);
    QVERIFY(hasGeometry(itemOf(model, 0)));
    QVERIFY(hasGeometry(itemOf(model, 2)));
    QVERIFY(!hasGeometry(itemOf(model, 3)));
    plotter.updatePlots(QModelIndex(), 1, 3);
    QCOMPARE(plotter.repaints, 1);

    // The plotter follows the model from its construction: showing the row computes it.
    itemOf(model, 3)->setVisible(true);
    QVERIFY(hasGeometry(itemOf(model, 3)));
    QCOMPARE(plotter.repaints, 2);

    plotter.setPlottingFocusPolicy(DefaultPlottingFocus);
    QCOMPARE(plotter.repaints, 3);
    plotter.setReferencePlaneColor(Qt::red);
    QCOMPARE(plotter.repaints, 3);
    plotter.setPlotStyle(PointsPlotStyle);
    QCOMPARE(plotter.plotStyle(), PointsPlotStyle);
    QCOMPARE(plotter.repaints, 4);
}

void TestPlotter3DES::setModel()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x*y"), Space3D, {}).isEmpty());
    Plotter plotter;
    plotter.setModel(&model);
    QCOMPARE(plotter.modelChanges, 1);
    QCOMPARE(plotter.repaints, 1);
    QVERIFY(hasGeometry(itemOf(model, 0)));
    plotter.setModel(nullptr);
    QCOMPARE(plotter.modelChanges, 2);
    QCOMPARE(plotter.repaints, 1);
    plotter.updatePlots(QModelIndex(), 0, 0);
    QCOMPARE(plotter.repaints, 1);
}

// A shown surface whose interval is set is computed anew over it.
void TestPlotter3DES::intervalChangeRecomputes()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x*y"), Space3D, {}).isEmpty());
    Plotter plotter(&model);
    plotter.updatePlots(QModelIndex(), 0, 0);
    auto* surface = dynamic_cast<Surface*>(itemOf(model, 0));
    QVERIFY(surface && !surface->vertices().isEmpty());
    auto largestX = [&] {
        float largest = -1e30f;
        for (const QVector3D& v : surface->vertices())
            largest = std::max(largest, v.x());
        return largest;
    };
    QCOMPARE(largestX(), 4.f);
    QVERIFY(surface->setInterval(QStringLiteral("x"), 0, 1));
    QCOMPARE(largestX(), 1.f);
    // While hidden it keeps its geometry; shown again, it follows the interval set meanwhile.
    surface->setVisible(false);
    QVERIFY(surface->setInterval(QStringLiteral("x"), 0, 2));
    QCOMPARE(largestX(), 1.f);
    surface->setVisible(true);
    QCOMPARE(largestX(), 2.f);
}

QTEST_MAIN(TestPlotter3DES)
#include "tst_plotter3des.moc"
