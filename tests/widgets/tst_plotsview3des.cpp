// SPDX-License-Identifier: MIT
// The 3D view on a real GL context: what its frames contain, how presses pick the axis arrows,
// how the mouse, the wheel and the keys move the camera, and how it follows its model.
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>
#include <ZorvanWidgets/plotsview3des.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace Zorvan;

namespace {

const QColor Yellow(255, 255, 0);
const QColor Magenta(255, 0, 255);

// The fragment shader gives half the plot colour plus an equal grey of depth k in every channel:
// a pixel is "shaded in" a colour when the three remainders agree and are not negative.
bool isShaded(QRgb pixel, const QColor& color)
{
    const double r = qRed(pixel) - color.red() / 2.0;
    const double g = qGreen(pixel) - color.green() / 2.0;
    const double b = qBlue(pixel) - color.blue() / 2.0;
    const double k = (r + g + b) / 3;
    const double tolerance = 3;
    return k > 5 && std::abs(r - k) <= tolerance && std::abs(g - k) <= tolerance
        && std::abs(b - k) <= tolerance;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

// A 400 x 400 view, shown.
struct View
{
    View()
    {
        view.resize(400, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // Where `p` appears, in widget pixels.
    QPoint project(const QVector3D& p) const
    {
        const QVector4D clip = view.projectionMatrix() * view.modelViewMatrix() * QVector4D(p, 1.f);
        const QVector3D ndc = clip.toVector3DAffine();
        return QPoint(int((ndc.x() + 1) / 2 * view.width()), int((1 - ndc.y()) / 2 * view.height()));
    }

    // Where `p` appears in a grabbed frame, whose pixels may be smaller than the widget's.
    QPoint pixelOf(const QVector3D& p) const
    {
        const QVector4D clip = view.projectionMatrix() * view.modelViewMatrix() * QVector4D(p, 1.f);
        const QVector3D ndc = clip.toVector3DAffine();
        const double ratio = view.devicePixelRatioF();
        return QPoint(int((ndc.x() + 1) / 2 * view.width() * ratio), int((1 - ndc.y()) / 2 * view.height() * ratio));
    }

    // Any pixel within `radius` of the projection of `p` shaded in `color`.
    bool shadedNear(const QImage& image, const QVector3D& p, const QColor& color, int radius = 1) const
    {
        const QPoint at = pixelOf(p);
        for (int y = at.y() - radius; y <= at.y() + radius; ++y)
            for (int x = at.x() - radius; x <= at.x() + radius; ++x)
                if (image.rect().contains(x, y) && isShaded(image.pixel(x, y), color))
                    return true;
        return false;
    }

    PlotsView3DES view;
};

// A nearly flat surface z = height over the given square, coloured `color`.
FunctionGraph* flatSurface(double x0, double x1, double y0, double y1, double height, const QColor& color)
{
    const Expression formula(QStringLiteral("%1+x*y/100000").arg(height));
    FunctionGraph* item = PlotsFactory::self()->requestPlot(formula, Space3D, {}).create(color, QStringLiteral("s"));
    if (item) {
        item->setInterval(QStringLiteral("x"), x0, x1);
        item->setInterval(QStringLiteral("y"), y0, y1);
    }
    return item;
}

// Pixels in the 31 x 31 square about `at` that are shaded in `color`, and in black.
struct Census
{
    int shaded = 0;
    int black = 0;
};

Census census(const QImage& image, const QPoint& at, const QColor& color)
{
    Census c;
    for (int y = at.y() - 15; y <= at.y() + 15; ++y)
        for (int x = at.x() - 15; x <= at.x() + 15; ++x) {
            const QRgb pixel = image.pixel(x, y);
            c.shaded += isShaded(pixel, color);
            c.black += isShaded(pixel, Qt::black);
        }
    return c;
}

void press(QWidget* widget, const QPoint& at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

void wheel(QWidget* widget, int delta)
{
    const QPoint at(200, 200);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A point inside the arrow head of each axis, between its base and its apex.
QVector3D insideArrow(CartesianAxis axis)
{
    QVector3D p;
    p[axis - AxisX] = 9.93f;
    return p;
}

} // namespace

class TestPlotsView3DES : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyModel();
    void noModelIsBlack();
    void plotStyles_data();
    void plotStyles();
    void everyVertexPoint();
    void litStyle();
    void litBackFaceIsDarker();
    void followsRows();
    void removedBuffersAreReleased();
    void switchingModelsDisconnects();
    void pickArrow_data();
    void pickArrow();
    void pickIgnoresBackgroundAndHiddenArrows();
    void hintedArrowIsHighlighted();
    void dragAndKeys();
    void zoom_data();
    void zoom();
    void grabHasWidgetSize();
    void savesAtPictureSize();
    void movedToAnotherWindow();
};

void TestPlotsView3DES::emptyModel()
{
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    const QImage image = v.view.grabImage();
    QVERIFY(v.view.context());
    QCOMPARE(v.view.context()->isOpenGLES(), qEnvironmentVariableIsSet("ZORVAN_TEST_GLES"));

    QVERIFY(isBlack(image.pixel(2, 2)));
    for (float t = 2; t <= 8; t += 1.5f) {
        QVERIFY2(v.shadedNear(image, {t, 0, 0}, Qt::red), qPrintable(QString::number(t)));
        QVERIFY2(v.shadedNear(image, {0, t, 0}, Qt::green), qPrintable(QString::number(t)));
        QVERIFY2(v.shadedNear(image, {0, 0, t}, Qt::blue), qPrintable(QString::number(t)));
    }
    // The outer grid lines, and inner ones away from the axes, where they are in the picture.
    const float depth = v.view.referencePlaneDepth();
    QCOMPARE(depth, -5.f);
    int checked = 0;
    for (float s = -9.5f; s <= 9.5f; s += 1.9f) {
        for (const QVector3D& p : {QVector3D(-10, s, depth), QVector3D(10, s, depth), QVector3D(s, -10, depth),
                                   QVector3D(s, 10, depth), QVector3D(-6, s, depth), QVector3D(s, -3, depth)}) {
            if (!image.rect().adjusted(2, 2, -2, -2).contains(v.pixelOf(p)))
                continue;
            ++checked;
            QVERIFY2(v.shadedNear(image, p, Qt::darkGray), qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY(checked > 30);
    QVERIFY(!v.shadedNear(image, {-9.5f, -9.5f, depth}, Qt::darkGray, 0)); // between lines

    v.view.setReferencePlaneColor(Qt::white);
    QVERIFY(v.shadedNear(v.view.grabImage(), {10, 0, depth}, Qt::white));
}

void TestPlotsView3DES::noModelIsBlack()
{
    View v;
    const QImage image = v.view.grabImage().convertToFormat(QImage::Format_RGB32);
    QImage black(image.size(), QImage::Format_RGB32);
    black.setDevicePixelRatio(image.devicePixelRatio());
    black.fill(Qt::black);
    QCOMPARE(image, black);
}

void TestPlotsView3DES::plotStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("sphere");
    QTest::addColumn<double>("minShaded");
    QTest::addColumn<double>("maxShaded");
    QTest::addColumn<bool>("vertexPoints");
    QTest::newRow("points") << int(PointsPlotStyle) << false << 0.005 << 0.1 << false;
    QTest::newRow("lines") << int(LinesPlotStyle) << false << 0.1 << 0.6 << false;
    QTest::newRow("triangles") << int(TrianglesPlotStyle) << false << 0.8 << 1.0 << true;
    // Vertices shared by several triangles: their points are drawn once per vertex.
    QTest::newRow("triangles of an implicit surface") << int(TrianglesPlotStyle) << true << 0.5 << 1.0 << true;
    QTest::newRow("points of an implicit surface") << int(PointsPlotStyle) << true << 0.05 << 0.6 << false;
}

void TestPlotsView3DES::plotStyles()
{
    QFETCH(int, style);
    QFETCH(bool, sphere);
    QFETCH(double, minShaded);
    QFETCH(double, maxShaded);
    QFETCH(bool, vertexPoints);

    PlotsModel model;
    QVector3D centre(-4, 4, 2);
    if (sphere) {
        QVERIFY(model.addFunction(QStringLiteral("x^2+y^2+z^2-16"), Space3D, {}).isEmpty());
        model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>()->setColor(Yellow);
        centre = QVector3D(2.1f, 2.1f, 2.97f); // facing the camera
    } else {
        model.addPlot(flatSurface(-10, 10, -10, 10, 2, Yellow));
    }
    View v;
    v.view.setReferencePlaneColor(Qt::cyan);
    v.view.setModel(&model);
    v.view.setPlotStyle(PlotStyle(style));
    const Census c = census(v.view.grabImage(), v.pixelOf(centre), Yellow);
    const double area = 31 * 31;
    QVERIFY2(c.shaded >= minShaded * area && c.shaded <= maxShaded * area, qPrintable(QString::number(c.shaded)));
    if (vertexPoints)
        QVERIFY2(c.black > 0.002 * area && c.black + c.shaded == int(area), qPrintable(QString::number(c.black)));
    else
        QCOMPARE(c.black, 0);
}

// The lit style in the view: the sphere in its colour's hue with no vertex points, brighter
// towards the light at the upper left, darker at its rim; switching back gives the Part's
// shading again.
void TestPlotsView3DES::litStyle()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x^2+y^2+z^2-16"), Space3D, {}).isEmpty());
    model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>()->setColor(Yellow);
    View v;
    v.view.setModel(&model);
    v.view.setPlotStyle(LitPlotStyle);
    const QImage image = v.view.grabImage().convertToFormat(QImage::Format_RGB32);
    const QPoint centre = v.pixelOf({0, 0, 0});
    const int r = std::abs((v.pixelOf({0, 0, 4}) - centre).y()); // the disc's radius, upwards on screen
    QVERIFY(r > 30);
    auto at = [&](double dx, double dy) { return QColor(image.pixel(centre + QPoint(int(dx * r), int(dy * r)))); };
    int black = 0;
    for (double dy = -0.6; dy <= 0.6; dy += 0.05)
        for (double dx = -0.6; dx <= 0.6; dx += 0.05) {
            const QColor c = at(dx, dy);
            black += c.value() < 30;
            QVERIFY2(std::abs(c.hsvHue() - 60) <= 6, qPrintable(c.name()));
        }
    QCOMPARE(black, 0);
    QVERIFY2(at(-0.4, -0.4).value() > at(0.4, 0.4).value() + 40, qPrintable(at(-0.4, -0.4).name() + at(0.4, 0.4).name()));
    QVERIFY2(at(0, 0).value() > at(0.95, 0).value() + 30, qPrintable(at(0, 0).name() + at(0.95, 0).name()));

    v.view.setPlotStyle(TrianglesPlotStyle);
    const Census c = census(v.view.grabImage(), centre, Yellow);
    QVERIFY2(c.shaded > 31 * 31 / 2 && c.black > 0, qPrintable(QString::number(c.shaded)));
}

// Both faces are lit; the one seen from the other side is a shade darker. The plane is seen
// straight from above and straight from below, so the lights, which follow the camera, fall
// on either face alike.
void TestPlotsView3DES::litBackFaceIsDarker()
{
    PlotsModel model;
    model.addPlot(flatSurface(-3, 3, -3, 3, 0, Yellow));
    View v;
    v.view.setModel(&model);
    v.view.setPlotStyle(LitPlotStyle);
    v.view.setUseSimpleRotation(true);
    v.view.rotate(0, -45); // the x angle from -45 to 0: the camera above the plane
    const int above = QColor(v.view.grabImage().pixel(v.pixelOf({0.5f, 0.5f, 0}))).value();
    v.view.rotate(0, -180); // and below it
    const int below = QColor(v.view.grabImage().pixel(v.pixelOf({0.5f, 0.5f, 0}))).value();
    const double ratio = double(std::min(above, below)) / std::max(above, below);
    QVERIFY2(std::min(above, below) > 40 && ratio > 0.6 && ratio < 0.8,
             qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
}

// The triangles of an explicit surface have their own copies of the vertices they share: in the
// points style, each position still shows its point, whether drawn once or once per copy.
void TestPlotsView3DES::everyVertexPoint()
{
    PlotsModel model;
    FunctionGraph* item = flatSurface(1, 6, -6, -1, 2, Yellow);
    model.addPlot(item);
    View v;
    v.view.setModel(&model);
    v.view.setPlotStyle(PointsPlotStyle);
    const QImage image = v.view.grabImage();
    const QVector<QVector3D> vertices = static_cast<Surface*>(item)->vertices();
    QSet<QPair<int, int>> pixels;
    for (const QVector3D& p : vertices) {
        const QPoint at = v.pixelOf(p);
        if (pixels.contains({at.x(), at.y()}))
            continue;
        pixels.insert({at.x(), at.y()});
        QVERIFY2(v.shadedNear(image, p, Yellow), qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
    }
    QVERIFY2(pixels.size() > 100 && pixels.size() < vertices.size(), qPrintable(QString::number(pixels.size())));
}

// Every change of the model reaches the picture through its signals, and each one repaints.
void TestPlotsView3DES::followsRows()
{
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    const QVector3D a(-5, -5, 2), b(5, 5, 2), c(-5, 5, 2);
    auto frameAfter = [&](auto&& change) {
        QSignalSpy frames(&v.view, &QOpenGLWidget::frameSwapped);
        change();
        return frames.wait(5000);
    };

    // A plane plot among the space plots does not keep the later rows from being computed.
    QVERIFY(frameAfter([&] {
        model.addPlot(flatSurface(-8, -2, -8, -2, 2, Yellow));
        model.addFunction(QStringLiteral("x^2"), Space2D, {});
        model.addPlot(flatSurface(2, 8, 2, 8, 2, Magenta));
    }));
    QImage image = v.view.grabImage();
    QVERIFY(v.shadedNear(image, a, Yellow));
    QVERIFY(v.shadedNear(image, b, Magenta));

    auto* item = model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
    QVERIFY(frameAfter([&] { item->setColor(Qt::cyan); }));
    QVERIFY(v.shadedNear(v.view.grabImage(), a, Qt::cyan));
    QVERIFY(frameAfter([&] { item->setVisible(false); }));
    QVERIFY(!v.shadedNear(v.view.grabImage(), a, Qt::cyan));
    QVERIFY(frameAfter([&] { item->setVisible(true); }));
    QVERIFY(v.shadedNear(v.view.grabImage(), a, Qt::cyan));

    // The plane plot goes; the surface after it moves up and stays.
    QVERIFY(frameAfter([&] { model.removeRows(1, 1); }));
    QVERIFY(v.shadedNear(v.view.grabImage(), b, Magenta));
    QVERIFY(frameAfter([&] { model.removeRows(0, 1); }));
    image = v.view.grabImage();
    QVERIFY(!v.shadedNear(image, a, Qt::cyan, 3));
    QVERIFY(v.shadedNear(image, b, Magenta));
    // The last row too.
    QVERIFY(frameAfter([&] { model.removeRows(0, 1); }));
    QVERIFY(!v.shadedNear(v.view.grabImage(), b, Magenta, 3));

    QVERIFY(frameAfter([&] { model.addPlot(flatSurface(-8, -2, 2, 8, 2, Yellow)); }));
    QVERIFY(v.shadedNear(v.view.grabImage(), c, Yellow));
    QVERIFY(frameAfter([&] { model.clear(); }));
    QVERIFY(!v.shadedNear(v.view.grabImage(), c, Yellow, 3));
}

void TestPlotsView3DES::removedBuffersAreReleased()
{
    PlotsModel model;
    model.addPlot(flatSurface(-8, -2, -8, -2, 2, Yellow));
    model.addPlot(flatSurface(2, 8, 2, 8, 2, Magenta));
    model.addPlot(flatSurface(-8, -2, 2, 8, 2, Yellow));
    View v;
    v.view.setModel(&model);
    v.view.grabImage();
    QCOMPARE(v.view.cachedBufferCount(), 3);
    const int uploads = v.view.bufferUploadCount();
    v.view.grabImage();
    QCOMPARE(v.view.bufferUploadCount(), uploads);

    model.removeRows(1, 1);
    QCOMPARE(v.view.cachedBufferCount(), 1); // the row that moved up is read again
    model.removeRows(1, 1);
    QCOMPARE(v.view.cachedBufferCount(), 1);
    model.clear();
    QCOMPARE(v.view.cachedBufferCount(), 0);
}

void TestPlotsView3DES::switchingModelsDisconnects()
{
    PlotsModel first, second;
    first.addPlot(flatSurface(-8, -2, -8, -2, 2, Yellow));
    second.addPlot(flatSurface(2, 8, 2, 8, 2, Magenta));
    View v;
    v.view.setModel(&first);
    v.view.setModel(&second);
    QImage image = v.view.grabImage();
    QVERIFY(!v.shadedNear(image, {-5, -5, 2}, Yellow, 3));
    QVERIFY(v.shadedNear(image, {5, 5, 2}, Magenta));

    // A change in the old model no longer touches the rows of the new one.
    const int uploads = v.view.bufferUploadCount();
    first.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>()->setColor(Qt::cyan);
    image = v.view.grabImage();
    QCOMPARE(v.view.bufferUploadCount(), uploads);
    QCOMPARE(v.view.cachedBufferCount(), 1);
    QVERIFY(v.view.grabImage() == image);
}

void TestPlotsView3DES::pickArrow_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QVector3D>("direction");
    QTest::newRow("x") << int(AxisX) << QVector3D(1, 0, 0);
    QTest::newRow("y") << int(AxisY) << QVector3D(0, 1, 0);
    QTest::newRow("z") << int(AxisZ) << QVector3D(0, 0, 1);
}

// A press on an arrow fixes its axis and hints it; a second press on an arrow releases it.
void TestPlotsView3DES::pickArrow()
{
    QFETCH(int, axis);
    QFETCH(QVector3D, direction);
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    v.view.grabImage();
    const QImage before = v.view.grabImage();

    const QPoint arrow = v.project(insideArrow(CartesianAxis(axis)));
    press(&v.view, arrow);
    QVERIFY(v.view.isRotationFixed());
    QCOMPARE(v.view.rotationAxis(), direction);
    QCOMPARE(int(v.view.hintedAxis()), axis);

    press(&v.view, QPoint(2, 2));
    QVERIFY(v.view.isRotationFixed());

    // The other arrows' positions do not move while the axis is fixed: any of them releases it.
    const QPoint other = v.project(insideArrow(CartesianAxis(axis % 3 + 1)));
    press(&v.view, other);
    QVERIFY(!v.view.isRotationFixed());
    QCOMPARE(v.view.hintedAxis(), AxisNone);
    // The pick pass leaves the displayed frame as it was.
    QCOMPARE(v.view.grabImage(), before);
}

void TestPlotsView3DES::pickIgnoresBackgroundAndHiddenArrows()
{
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    QVERIFY(isBlack(v.view.grabImage().pixel(2, 2)));
    press(&v.view, QPoint(2, 2));
    QVERIFY(!v.view.isRotationFixed());
    QCOMPARE(v.view.hintedAxis(), AxisNone);

    // A surface between the camera and the x arrow hides it from the pick as from the eye.
    model.addPlot(flatSurface(8, 12, 3, 7, 7, Yellow));
    const QPoint arrow = v.project(insideArrow(AxisX));
    const QRgb covered = v.view.grabImage().pixel(v.pixelOf(insideArrow(AxisX)));
    QVERIFY(qRed(covered) > 200 && qGreen(covered) > 200 && qBlue(covered) < qRed(covered) - 40);
    press(&v.view, arrow);
    QVERIFY(!v.view.isRotationFixed());
    model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>()->setVisible(false);
    press(&v.view, arrow);
    QCOMPARE(v.view.rotationAxis(), QVector3D(1, 0, 0));
}

void TestPlotsView3DES::hintedArrowIsHighlighted()
{
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    // Just beyond the base of the plain arrow, inside the larger hinted one.
    const QVector3D p(9.7f, 0.f, 0.f);
    const QPoint at = v.pixelOf(p);
    const QImage plain = v.view.grabImage();
    v.view.showAxisArrowHint(AxisX);
    const QImage hinted = v.view.grabImage();
    QVERIFY(hinted.pixel(at) != plain.pixel(at));
    const QPoint inside = v.pixelOf(insideArrow(AxisX));
    QVERIFY(qGreen(hinted.pixel(inside)) > qGreen(plain.pixel(inside)));
    v.view.showAxisArrowHint(AxisNone);
    QCOMPARE(v.view.hintedAxis(), AxisX);
    v.view.hideAxisHint();
    QCOMPARE(v.view.grabImage(), plain);
}

// A new view (axis mode, nothing fixed) ignores drags and arrow keys; the simple mode turns one
// degree per pixel, the keys ten degrees the other way round.
void TestPlotsView3DES::dragAndKeys()
{
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    const QMatrix4x4 initial = v.view.modelViewMatrix();
    drag(&v.view, QPoint(100, 100), QPoint(110, 100));
    QTest::keyClick(&v.view, Qt::Key_Right);
    QTest::keyClick(&v.view, Qt::Key_Up);
    QCOMPARE(v.view.modelViewMatrix(), initial);

    v.view.setUseSimpleRotation(true);
    drag(&v.view, QPoint(100, 100), QPoint(110, 100));
    QCOMPARE(v.view.rotationAngles(), QVector3D(-45, 0, -125));
    QTest::keyClick(&v.view, Qt::Key_Right);
    QCOMPARE(v.view.rotationAngles(), QVector3D(-45, 0, -135));
    QTest::keyClick(&v.view, Qt::Key_Down);
    QCOMPARE(v.view.rotationAngles(), QVector3D(-55, 0, -135));
    drag(&v.view, QPoint(100, 100), QPoint(100, 90));
    QCOMPARE(v.view.rotationAngles(), QVector3D(-65, 0, -135));

    // In axis mode a drag about the fixed z axis turns the picture.
    v.view.setUseSimpleRotation(false);
    v.view.resetViewport();
    press(&v.view, v.project(insideArrow(AxisZ)));
    QVERIFY(v.view.isRotationFixed());
    const QImage before = v.view.grabImage();
    drag(&v.view, QPoint(100, 100), QPoint(140, 100));
    QVERIFY(v.view.grabImage() != before);
}

void TestPlotsView3DES::zoom_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("fieldOfView");
    QTest::newRow("W") << int(Qt::Key_W) << 0 << 54.0;
    QTest::newRow("S") << int(Qt::Key_S) << 0 << 66.0;
    QTest::newRow("wheel forward") << 0 << 120 << 52.8;
    QTest::newRow("wheel back") << 0 << -120 << 67.2;
}

void TestPlotsView3DES::zoom()
{
    QFETCH(int, key);
    QFETCH(int, delta);
    QFETCH(double, fieldOfView);
    PlotsModel model;
    View v;
    v.view.setModel(&model);
    const QImage before = v.view.grabImage();
    if (key)
        QTest::keyClick(&v.view, Qt::Key(key));
    else
        wheel(&v.view, delta);
    QVERIFY(qAbs(v.view.fieldOfView() - fieldOfView) < 1e-5);
    QVERIFY(v.view.grabImage() != before);
}

void TestPlotsView3DES::grabHasWidgetSize()
{
    View v;
    v.view.resize(321, 123);
    QTRY_COMPARE(v.view.size(), QSize(321, 123));
    QCOMPARE(v.view.grabImage().size(), v.view.size() * v.view.devicePixelRatioF());

    // What save() writes is that frame.
    PlotsModel model;
    v.view.setModel(&model);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.png"));
    QVERIFY(v.view.save(QUrl::fromLocalFile(path)));
    QImage saved(path);
    QCOMPARE(saved.size(), v.view.size() * v.view.devicePixelRatioF());
    saved.setDevicePixelRatio(v.view.devicePixelRatioF());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             v.view.grabImage().convertToFormat(QImage::Format_RGB32));
    QVERIFY(v.shadedNear(saved, {0, 0, 5}, Qt::blue));
}

// A picture size set, save() draws the frame offscreen at that size in pixels, whatever the
// widget's size and density, and the view goes on drawing its own frame as before.
void TestPlotsView3DES::savesAtPictureSize()
{
    PlotsModel model;
    model.addPlot(flatSurface(-8, -2, -8, -2, 2, Yellow));
    View v;
    v.view.setModel(&model);
    const QImage before = v.view.grabImage().convertToFormat(QImage::Format_RGB32);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sized.png"));
    v.view.setPictureSize(QSize(640, 360));
    QVERIFY(v.view.saveFile(path));
    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(640, 360));
    int yellow = 0, blue = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            yellow += isShaded(saved.pixel(x, y), Yellow);
            blue += isShaded(saved.pixel(x, y), Qt::blue);
        }
    QVERIFY2(yellow > 1000 && blue > 20, qPrintable(QStringLiteral("%1 %2").arg(yellow).arg(blue)));
    QVERIFY(isBlack(saved.pixel(1, 1)));

    // No framebuffer that large: nothing is written, the old file stays.
    v.view.setPictureSize(QSize(1 << 20, 16));
    QVERIFY(!v.view.saveFile(path));
    QCOMPARE(QImage(path).size(), QSize(640, 360));

    v.view.setPictureSize(QSize());
    v.view.update();
    QCOMPARE(v.view.grabImage().convertToFormat(QImage::Format_RGB32), before);
}

// A view moved into another window gets a new context: it draws as before.
void TestPlotsView3DES::movedToAnotherWindow()
{
    PlotsModel model;
    model.addPlot(flatSurface(-8, -2, -8, -2, 2, Yellow));
    View v;
    v.view.setModel(&model);
    QVERIFY(v.shadedNear(v.view.grabImage(), {-5, -5, 2}, Yellow));
    press(&v.view, v.project(insideArrow(AxisY)));
    QCOMPARE(v.view.rotationAxis(), QVector3D(0, 1, 0));
    press(&v.view, v.project(insideArrow(AxisY)));

    QWidget window;
    window.resize(400, 400);
    v.view.setParent(&window);
    window.show();
    v.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = v.view.grabImage();
    QVERIFY(v.shadedNear(image, {-5, -5, 2}, Yellow));
    QVERIFY(v.shadedNear(image, {5, 0, 0}, Qt::red));
    press(&v.view, v.project(insideArrow(AxisX)));
    QCOMPARE(v.view.rotationAxis(), QVector3D(1, 0, 0));
    v.view.setParent(nullptr);
}

// With ZORVAN_TEST_GLES set, every check runs on an OpenGL ES 2 context instead of desktop GL.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ZORVAN_TEST_GLES")) {
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(2, 0);
        QSurfaceFormat::setDefaultFormat(format);
    }
    QApplication app(argc, argv);
    TestPlotsView3DES test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plotsview3des.moc"
