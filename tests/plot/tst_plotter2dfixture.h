// SPDX-License-Identifier: MIT
#ifndef TST_PLOTTER2DFIXTURE_H
#define TST_PLOTTER2DFIXTURE_H

#include "svgtexts.h"

#include <abstractplanecurve.h>
#include <functiongraphaccess.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter2d.h>

#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <QSvgGenerator>

// A plane curve with fixed geometry: every update hands out the same points and jumps. Its
// image of a pointer position lies on y = x.
class FixedCurve : public Zorvan::AbstractPlaneCurve
{
public:
    // The base gets an empty expression because the geometry comes from the arguments. The
    // inherited points and jumps are not set here; they are filled by update().
    FixedCurve(const QVector<QPointF>& points, const QVector<int>& jumps = {},
               Zorvan::CoordinateSystem system = Zorvan::CartesianCoordinates,
               Zorvan::Dimension dimension = Zorvan::Space2D)
        : AbstractPlaneCurve(Zorvan::Expression(), {})
        , fixedPoints(points), fixedJumps(jumps), system(system), dimension(dimension)
    {
    }

    QString typeName() const override { return QStringLiteral("fixed"); }
    QString iconName() const override { return QString(); }
    Zorvan::Dimension spaceDimension() const override { return dimension; }
    Zorvan::CoordinateSystem coordinateSystem() const override { return system; }
    QStringList parameters() const override { return { QStringLiteral("x") }; }
    // The viewport is only recorded: nothing is sampled or clipped to it, so points outside the
    // view or with infinite coordinates reach the plotter unchanged.
    void update(const QRectF& viewport) override
    {
        ++updates;
        lastViewport = viewport;
        points = fixedPoints;
        jumps = fixedJumps;
    }
    // The answer depends on the pointer's x alone and ignores the fixed points, so it can differ
    // from the drawn curve.
    QPair<QPointF, QString> image(const QPointF& p) override
    {
        return qMakePair(QPointF(p.x(), p.x()), QStringLiteral("on the curve"));
    }
    QLineF tangent(const QPointF&) override { return tangentLine; }

    QVector<QPointF> fixedPoints;
    QVector<int> fixedJumps;
    Zorvan::CoordinateSystem system;
    Zorvan::Dimension dimension;
    // Null unless a test sets it, which is how a curve without a tangent of its own is set up.
    QLineF tangentLine;
    int updates = 0;
    QRectF lastViewport;
};

// Returns the curve so that callers can still change it after it was added, for example hide it.
// The default colour is the pure red that redness() measures.
inline Zorvan::PlaneCurve* addFixedCurve(Zorvan::PlotsModel& model, FixedCurve* backend,
                                         const QColor& color = QColor(255, 0, 0))
{
    auto curve = Zorvan::FunctionGraphAccess::make<Zorvan::PlaneCurve>(backend);
    curve->setColor(color);
    model.addPlot(curve);
    return curve;
}

// The plotter with its hooks counted and its protected interface opened for the tests.
class TestPlotter : public Zorvan::Plotter2D
{
public:
    explicit TestPlotter(const QSizeF& size = QSizeF(400, 400)) : Plotter2D(size) {}

    // Only counts, so nothing is painted until a test calls render(), svg() or drawFunctions().
    void forceRepaint() override { ++repaints; }
    void viewportChanged() override { ++viewportChanges; }
    int currentFunction() const override { return current; }
    void modelChanged() override {}
    void showGridChanged() override { ++gridChanges; }

    using Plotter2D::calcImage;
    using Plotter2D::drawFunctions;
    using Plotter2D::fromWidget;
    using Plotter2D::lastUserViewport;
    using Plotter2D::scaleViewport;
    using Plotter2D::setPaintedSize;
    using Plotter2D::slope;
    using Plotter2D::toViewport;
    using Plotter2D::toWidget;

    // Subtracting the mapped origin leaves pixels per unit: 20 for a width of 20 units on 400
    // pixels.
    double xScale() const { return toWidget(QPointF(1, 0)).x() - toWidget(QPointF(0, 0)).x(); }
    // Negative in an upright view, because widget rows grow downwards.
    double yScale() const { return toWidget(QPointF(0, 1)).y() - toWidget(QPointF(0, 0)).y(); }

    QImage render(const QSize& size = QSize(400, 400), int dpi = 96)
    {
        QImage image(size, QImage::Format_ARGB32);
        // QImage takes dots per metre and an inch is 0.0254 m, so 96 dpi becomes 3780. It has to
        // be set before painting for the plotter to see it.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A new QImage holds uninitialised pixels; white gives the background a redness of 0.
        image.fill(Qt::white);
        drawFunctions(&image);
        return image;
    }

    QByteArray svg(const QSize& size = QSize(400, 400))
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // A view box equal to the size keeps one SVG unit per pixel, so coordinates in the file
        // can be compared with widget positions.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        drawFunctions(&generator);
        return buffer.data();
    }

    int repaints = 0;
    int viewportChanges = 0;
    int gridChanges = 0;
    // Row of the current curve in the model, set directly by the tests; -1 means none.
    int current = -1;
};

// How much of a pure red curve a pixel shows, 0 to 1: white, greys, black and the blue axes
// all read 0.
inline double redness(const QImage& image, int x, int y)
{
    const QColor pixel = image.pixelColor(x, y);
    // A pixel half covered by red on white is about (255, 128, 128) and reads 0.5. The lower bound
    // turns greenish pixels, where the difference is negative, into 0.
    return qBound(0.0, (pixel.red() - pixel.green()) / 255.0, 1.0);
}

#endif
