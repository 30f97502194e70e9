#ifndef ZORVAN_PLOTTER2D_P_H
#define ZORVAN_PLOTTER2D_P_H

#include "plotmodelbinding.h"

#include <QAbstractItemModel>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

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
};

// Painting helpers the plotter's files share.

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
// A two-pixel stroke with the brush of `from`.
QPen strokePen(const QPen& from);
// The palette's text colour, for ticks and labels.
QPen textPen();

} // namespace Zorvan

#endif
