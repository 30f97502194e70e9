// SPDX-License-Identifier: MIT
// The square grid, its ticks and the main axes with their names and edge values.
#include "plotter2d.h"
#include "plotter2d_p.h"

#include "plotitem.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Zorvan {


// Grid, axes and labels. Inside drawFunctions the painter already open on `device` is reused.
void Plotter2D::drawGrid(QPaintDevice* device)
{
    QPainter own;
    QPainter* painter = d->sharedPainter;
    if (!painter || painter->device() != device) {
        if (!own.begin(device))
            return;
        painter = &own;
    }
    painter->save();
    painter->translate(d->origin);
    // A picture writer draws around the plot: the grid stays in its area.
    if (d->overlay)
        painter->setClipRect(QRectF(QPointF(0, 0), d->paintedSize), Qt::IntersectClip);
    // The axis names and edge values take the painter's font, made smaller for a small picture.
    painter->setFont(pictureFont(painter->font(), d->paintedSize));
    drawAxes(painter, gridStyle());
    painter->restore();
}

// Circles for a polar current curve, squares otherwise, unless the style is fixed.
GridStyle Plotter2D::gridStyle() const
{
    if (!d->autoGridStyle)
        return d->gridStyleHint;
    if (PlotItem* item = itemAt(currentFunction()))
        return item->coordinateSystem() == PolarCoordinates ? CircleGrid : SquareGrid;
    return SquareGrid;
}

// The main axes that are drawn and lie in the picture, in pixels, arrowheads included.
QVector<QLineF> Plotter2D::axisLines() const
{
    const QPointF o = toWidget(QPointF(0, 0));
    const double w = width(), h = height();
    QVector<QLineF> lines;
    if ((d->axesShown & Qt::Horizontal) && o.y() >= -4 && o.y() <= h + 4)
        lines << QLineF(0, o.y(), w, o.y());
    if ((d->axesShown & Qt::Vertical) && o.x() >= -4 && o.x() <= w + 4)
        lines << QLineF(o.x(), 0, o.x(), h);
    return lines;
}

void Plotter2D::drawAxes(QPainter* painter, GridStyle style) const
{
    const GridInfo info = getGridInfo(style, QFontMetrics(tickLabelFont(d->paintedSize), painter->device()));
    if (style == CircleGrid)
        drawCircles(painter, info);
    else
        drawSquares(painter, info, style);
    drawMainAxes(painter);
    drawGridTickLabels(painter, info, style);
}


// Grid lines are one-pixel rectangles: the same pixels as aliased lines, much faster to fill
// than column after column of one-pixel spans.
void Plotter2D::drawSquares(QPainter* painter, const GridInfo& info, GridStyle style) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPen gridPen(d->gridColor);
    const QPen subGridPen(computeSubGridColor());
    const QPen crossPen = strokePen(gridPen);
    const QPen minorCrossPen = strokePen(subGridPen);
    const QPen tickPen(inkColor());
    const int n = info.subdivisions;
    const bool minor = minorShown();
    const double sx = minor ? info.x.step / n : info.x.step;
    const double sy = minor ? info.y.step / n : info.y.step;
    const int w = width();
    const int h = height();

    const bool verticalLines = style == SquareGrid || style == VerticalLineGrid;
    for (int i = info.x.minorFirst, c = 0; i < info.x.minorLast; ++i, ++c) {
        if (i == 0)
            continue;
        const QPointF p = boundPixel(toWidget(QPointF(i * sx, 0)), d->paintedSize);
        if (d->showGrid && style == CrossGrid) {
            for (int j = info.y.minorFirst, c2 = 0; j < info.y.minorLast; ++j, ++c2) {
                if (j == 0)
                    continue;
                const QPointF q = toWidget(QPointF(0, j * sy));
                if ((c % n == 0 && c2 % n == 0) || !minor)
                    painter->setPen(crossPen);
                else if (d->showMinorGrid)
                    painter->setPen(minorCrossPen);
                else
                    continue;
                painter->drawLine(QLineF(p.x() - 5, q.y(), p.x() + 5, q.y()));
                painter->drawLine(QLineF(p.x(), q.y() - 5, p.x(), q.y() + 5));
            }
        }
        const bool major = c % n == 0 || !minor;
        if (major || d->showMinorGrid) {
            if (d->showGrid && verticalLines)
                painter->fillRect(QRectF(std::floor(p.x()), 0, 1, h),
                                  major ? gridPen.color() : subGridPen.color());
        }
        if ((d->ticksShown & Qt::Horizontal) && (major || d->showMinorTicks)) {
            painter->setPen(tickPen);
            painter->drawLine(QLineF(p.x(), p.y(), p.x(), p.y() - 3));
        }
    }

    const bool horizontalLines = style == SquareGrid || style == HorizontalLineGrid;
    for (int j = info.y.minorFirst, c = 0; j < info.y.minorLast; ++j, ++c) {
        if (j == 0)
            continue;
        const QPointF p = boundPixel(toWidget(QPointF(0, j * sy)), d->paintedSize);
        const bool major = c % n == 0 || !minor;
        if (major || d->showMinorGrid) {
            if (d->showGrid && horizontalLines)
                painter->fillRect(QRectF(0, std::floor(p.y()), w, 1),
                                  major ? gridPen.color() : subGridPen.color());
        }
        if ((d->ticksShown & Qt::Vertical) && (major || d->showMinorTicks)) {
            painter->setPen(tickPen);
            painter->drawLine(QLineF(p.x(), p.y(), p.x() + 3, p.y()));
        }
    }
}


// of the viewport's edges.
void Plotter2D::drawMainAxes(QPainter* painter) const
{
    const QFontMetrics fm = painter->fontMetrics();
    const QColor color = axisColor();
    const QPen axisPen(QBrush(color, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap,
                       Qt::BevelJoin);
    painter->setPen(axisPen);
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    const QPointF o = boundPixel(toWidget(QPointF(0, 0)), d->paintedSize);
    const int w = width();
    const int h = height();

    if (d->axesShown & Qt::Horizontal) {
        painter->drawLine(QLineF(0, o.y(), w, o.y()));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawPie(QRectF(w - 15, o.y() - 4, 30, 8), 2400, 960);
    }
    if (d->axesShown & Qt::Vertical) {
        painter->drawLine(QLineF(o.x(), 0, o.x(), h));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawPie(QRectF(o.x() - 4, -15, 8, 30), 3840, 960);
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawText(axisNamePosition(fm, AxisX), d->xAxisLabel);
    painter->drawText(axisNamePosition(fm, AxisY), d->yAxisLabel);

    for (const QPair<QPointF, QString>& corner : cornerValues(fm))
        painter->drawText(corner.first, corner.second);
}


// The minor grid's colour: slightly darker than a light background, or than the grid on a dark
// one. A value that would fall below zero stays at black.
QColor Plotter2D::computeSubGridColor() const
{
    const int b = d->backgroundColor.value();
    const int g = d->gridColor.value();
    int v;
    if (b >= 200)
        v = b >= 245 ? b - (b - 200) / 8 : b - (b - 200) / 3;
    else if (g < 40)
        v = g - 15;
    else if (g < 255)
        v = g - 10;
    else
        v = 120;
    QColor result = d->gridColor;
    result.setHsv(d->gridColor.hsvHue(), d->gridColor.hsvSaturation(), std::max(v, 0), 255);
    return result;
}

} // namespace Zorvan
