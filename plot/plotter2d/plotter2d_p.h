// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTTER2D_P_H
#define ZORVAN_PLOTTER2D_P_H

#include "plotmodelbinding.h"
#include "plotter2d.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QString>
#include <QFont>
#include <QLineF>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <cmath>
#include <functional>

class QPainter;

namespace Zorvan {

class Plotter2D;

class Plotter2DPrivate
{
public:
    explicit Plotter2DPrivate(Plotter2D* plotter);

    // Data changes and insertions resample their rows, removals repaint, a reset resamples all.
    PlotModelBinding binding;

    bool showGrid = true;
    bool showMinorGrid = false;
    QColor gridColor = QColor(Qt::lightGray).lighter(120);
    QColor backgroundColor = Qt::white;
    bool autoGridStyle = true;
    GridStyle gridStyleHint = SquareGrid;
    // Pixels per world unit; y grows downwards, so yScale is negative.
    double xScale = 0;
    double yScale = 0;
    bool keepAspectRatio = true;
    // No curve has been sampled for the viewport yet.
    bool curvesPending = true;
    // The viewport shown (normalised) and the one last asked for.
    QRectF viewport;
    QRectF userViewport;
    // The picture's size in logical pixels.
    QSizeF paintedSize;
    AngleMode angleMode = RadianAngles;
    ScaleMode scaleMode = NumericScale;
    QFlags<Qt::Orientation> ticksShown = Qt::Horizontal | Qt::Vertical;
    QFlags<Qt::Orientation> tickLabelsShown = Qt::Horizontal | Qt::Vertical;
    bool showMinorTicks = false;
    QFlags<Qt::Orientation> axesShown = Qt::Horizontal | Qt::Vertical;
    bool showPolarAxis = false;
    bool showPolarAngles = false;
    QString xAxisLabel = QStringLiteral("x");
    QString yAxisLabel = QStringLiteral("y");

    double devicePixelRatio = 1.0;
    Plotter2D* q;

    // The painter that drawFunctions opened, which drawGrid reuses on the same device: document
    // devices (SVG, PDF) start a new document for every painter.
    QPainter* sharedPainter = nullptr;

    // What a picture writer adds with drawFunctions' own painter: beneath the grid (a
    // background) and above the curves (a legend, a title). A document device takes no second
    // painter, so they cannot be drawn afterwards.
    std::function<void(QPainter*)> underlay;
    std::function<void(QPainter*)> overlay;
    // The curves' stroke width in pixels; 0 for the width that suits the device.
    double curveWidth = 0;
    // Where a picture writer puts something over the plot (a legend), in the plotter's pixels:
    // tick labels keep clear of it.
    QVector<QRectF> reserved;
    // Where the plotter's pixel (0, 0) lies on the device: below a title band of the picture.
    QPointF origin;
};

// A tick label as drawn: its text, the start of its baseline and the box of its ink.
struct Plotter2D::TickLabel
{
    QString text;
    QPoint at;
    QRect ink;
};

// Painting helpers the plotter's files share.

// Zoom steps about the picture's centre.
const double ZoomInFactor = 0.485;
const double ZoomOutFactor = 2.06;
// Angle steps of the circle grid.
const double Pi6 = M_PI / 6.0;
const double Pi12 = M_PI / 12.0;
const double Pi36 = M_PI / 36.0;
extern const QString PiSymbol;
extern const QString DegreeSymbol;
extern const QString GradianSymbol;
// The axes' own colour.
extern const QColor AxisBlue;

// Pixel coordinates handed to the painter stay inside this margin around the device: the
// raster engine works in fixed point and misbehaves on coordinates near its limits.
const double PixelMargin = 10000.0;

// `value` kept within PixelMargin of [0, extent]; NaN goes to the low end.
double boundPixel(double value, double extent);
QPointF boundPixel(const QPointF& p, const QSizeF& size);
// Liang-Barsky: clips `line` to `rect`; false when nothing of it is inside.
bool clipLine(QLineF& line, const QRectF& rect);
void drawClippedLine(QPainter* painter, QLineF line, const QRectF& rect);
// The device grown by PixelMargin on every side.
QRectF safeRect(const QSizeF& size);
// Significant digits that tell apart numbers `spacing` apart near `magnitude`: at least the usual
// 6, at most the 17 that every double needs.
int distinguishingDigits(double magnitude, double spacing);
// `font` for a picture of `size`: pictures smaller than 400 x 300 take smaller text, down to
// three quarters of it, so that their axes keep several labels.
QFont pictureFont(QFont font, const QSizeF& size);
// The font of the tick labels in a picture of `size`.
QFont tickLabelFont(const QSizeF& size);
// A two-pixel stroke with the brush of `from`.
QPen strokePen(const QPen& from);

} // namespace Zorvan

#endif
