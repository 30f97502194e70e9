// SPDX-License-Identifier: MIT
// The circle grid: circles about the origin, angle rays and the angle labels.
#include "plotter2d.h"
#include "plotter2d_p.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Zorvan {

// Circles about the origin and, with the polar axis, angle rays. Circles that cannot touch the
// viewport are skipped, so a view far from the origin does not walk through millions of radii.
void Plotter2D::drawCircles(QPainter* painter, const GridInfo& info) const
{
    // Pixel-aligned lines are wanted here; drawMainAxes, which runs after this, turns antialiasing
    // back on for its own arrowheads and text.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPen tickPen(inkColor());
    const QPen gridPen(d->gridColor);
    const QPen subGridPen(computeSubGridColor());
    const int n = info.subdivisions;
    const bool minor = minorShown();
    const double s = minor ? info.step / n : info.step;
    const double left = d->viewport.left(), right = d->viewport.right();
    const double top = d->viewport.top(), bottom = d->viewport.bottom();

    if (d->showGrid) {
        // The largest coordinate times the root of two is at least the distance to the farthest
        // corner. A view of -3..5 by -2..4 gives 7.07, while its farthest corner lies at 6.4. The
        // rays below use it as their length too.
        const double extent = std::max(std::max(std::abs(bottom), std::abs(top)),
                                       std::max(std::abs(right), std::abs(left))) * M_SQRT2;
        const double xLow = std::min(left, right), xHigh = std::max(left, right);
        const double yLow = std::min(top, bottom), yHigh = std::max(top, bottom);
        // Distance from the origin to the view along x, zero when the range spans the origin: 3..7
        // and -7..-3 both give 3, -2..5 gives 0.
        const double dx = xLow > 0 ? xLow : (xHigh < 0 ? -xHigh : 0.0);
        const double dy = yLow > 0 ? yLow : (yHigh < 0 ? -yHigh : 0.0);
        const double farX = std::max(std::abs(xLow), std::abs(xHigh));
        const double farY = std::max(std::abs(yLow), std::abs(yHigh));
        // Widens the range of radii at both ends, so that a circle just grazing a corner is kept.
        // The floor of 1e-300 avoids a division by zero.
        const double pixel = 2.0 / std::max(std::min(std::abs(d->xScale), std::abs(d->yScale)), 1e-300);
        const double nearest = std::hypot(dx, dy) - pixel;
        const double farthest = std::hypot(farX, farY) + pixel;
        // Index 0 would be a circle without a radius, hence the lower limit of 1. With nearest at
        // 2.9 and s at 0.5 the first index is 6, radius 3.
        const double firstIndex = std::max(1.0, std::ceil(nearest / s));
        const double lastRadius = std::min(extent, farthest);
        // Both values must be finite before the cast to qint64, and a step of zero would keep the
        // loop from ending. When about a hundred thousand radii or more would fit, no circle is
        // drawn.
        if (std::isfinite(firstIndex) && std::isfinite(lastRadius) && s > 0
            && (lastRadius - firstIndex * s) / s < 1e5) {
            for (qint64 c = qint64(firstIndex); c * s < lastRadius; ++c) {
                const double radius = c * s;
                // The index counts from the origin, so each n-th circle lies on a multiple of
                // info.step wherever the loop starts.
                if (c % n == 0 || !minor)
                    painter->setPen(gridPen);
                else if (d->showMinorGrid)
                    painter->setPen(subGridPen);
                else
                    continue;
                const QRectF rect = QRectF(toWidget(QPointF(radius, radius)),
                                           toWidget(QPointF(-radius, -radius))).normalized();
                if (rect.width() < 1e7 && rect.height() < 1e7 && rect.left() > -1e7
                    && rect.top() > -1e7 && rect.right() < 1e7 && rect.bottom() < 1e7)
                    painter->drawEllipse(rect);
                else
                    drawLargeCircle(painter, rect);
            }
        }

        if (d->showPolarAxis) {
            const QPointF origin = toWidget(QPointF(0, 0));
            const bool originInView = d->viewport.contains(QPointF(0, 0));
            const double angleStep = originInView ? Pi12 : Pi36;
            const int steps = originInView ? 24 : 72;
            // Seen from afar the view covers a narrow sector, so the rays are closer together.
            // Major rays number 24 / 2 = 12 or 72 / 3 = 24, the same counts as the labels in
            // drawPolarTickLabels; change them together.
            const int majorEvery = originInView ? 2 : 3;
            const int quarter = steps / 4;
            const QRectF clip = safeRect(d->paintedSize);
            for (int k = 1; k <= steps; ++k) {
                // Rays along the axes are left to drawMainAxes: k = 6, 12, 18 and 24 out of 24
                // steps.
                if (k % quarter == 0)
                    continue;
                const double a = k * angleStep;
                if (k % majorEvery == 0)
                    painter->setPen(gridPen);
                else if (d->showMinorGrid)
                    painter->setPen(subGridPen);
                else
                    continue;
                const QPointF end = toWidget(QPointF(extent * std::cos(a), extent * std::sin(a)));
                drawClippedLine(painter, QLineF(origin, end), clip);
            }
        }
    }

    painter->setPen(tickPen);
    if (d->tickLabelsShown & Qt::Horizontal) {
        // Here c counts from minorFirst, not from the origin, so c % n finds the major ticks only
        // if minorFirst itself falls on one.
        for (int i = info.x.minorFirst, c = 0; i < info.x.minorLast; ++i, ++c) {
            if (i == 0 || !(c % n == 0 || !minor || d->showMinorTicks))
                continue;
            const QPointF p = boundPixel(toWidget(QPointF(i * s, 0)), d->paintedSize);
            painter->drawLine(QLineF(p.x(), p.y(), p.x(), p.y() - 3));
        }
    }
    if (d->tickLabelsShown & Qt::Vertical) {
        for (int j = info.y.minorFirst, c = 0; j < info.y.minorLast; ++j, ++c) {
            if (j == 0 || !(c % n == 0 || !minor || d->showMinorTicks))
                continue;
            const QPointF p = boundPixel(toWidget(QPointF(0, j * s)), d->paintedSize);
            painter->drawLine(QLineF(p.x(), p.y(), p.x() + 3, p.y()));
        }
    }
}

// The part of the ellipse in `rect` (pixels) that crosses the device, as a polyline fine enough
// to pass for the curve: ellipses this large are beyond the raster engine's fixed point.
void Plotter2D::drawLargeCircle(QPainter* painter, const QRectF& rect) const
{
    const QPointF centre = rect.center();
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    // Written as !(rx > 0) so that a NaN radius is turned away as well.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    const QRectF device = safeRect(d->paintedSize);
    const QRectF view(QPointF(0, 0), d->paintedSize);
    // The centre lies outside the device (the ellipse is far larger than it): the arc that
    // crosses it lies between the angles of the device's corners.
    double low = 0, high = 0;
    bool first = true;
    // Dividing by the radii turns the ellipse into a unit circle, so these are the parameter
    // angles used to compute the points below. The minus sign is there because pixel y grows
    // downwards.
    const double reference = std::atan2(-(view.center().y() - centre.y()) / ry,
                                        (view.center().x() - centre.x()) / rx);
    for (const QPointF& corner : {view.topLeft(), view.topRight(), view.bottomLeft(),
                                  view.bottomRight()}) {
        const double a = std::atan2(-(corner.y() - centre.y()) / ry, (corner.x() - centre.x()) / rx);
        // Folding the difference into -π..π keeps the arc short across the cut of atan2: with the
        // reference at 3.1 and a corner at -3.1, the raw -6.2 becomes about 0.08.
        const double relative = std::remainder(a - reference, 2 * M_PI);
        low = first ? relative : std::min(low, relative);
        high = first ? relative : std::max(high, relative);
        first = false;
    }
    // Chords shorter than a few pixels, at most a few thousand of them.
    const double span = (high - low) * std::max(rx, ry);
    // A span of 2000 pixels gives 500 chords, one of 40 gives 16 and one of 40000 gives 4096.
    // Bounding comes before the conversion, so a huge span cannot overflow the int.
    const int pieces = int(qBound(16.0, std::ceil(span / 4), 4096.0));
    QPointF last;
    for (int k = 0; k <= pieces; ++k) {
        const double a = reference + low + (high - low) * k / pieces;
        const QPointF point(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a));
        if (k > 0)
            drawClippedLine(painter, QLineF(last, point), device);
        last = point;
    }
}


// Angle labels of the circle grid on a circle of the grid that the viewport shows.
void Plotter2D::drawPolarTickLabels(QPainter* painter, const GridInfo& info) const
{
    painter->setPen(QPen(d->gridColor));
    const double h = info.step / info.subdivisions;
    // Picks a value about halfway into the range, in whole cells of h. With h = 0.5, the range
    // 2..5 has 6 cells and gives 3 * 0.5 + 2 = 3.5; -3..5 spans zero, so its longer side of 10
    // cells gives 2.5.
    auto radius = [h](double low, double high) {
        if (low * high > 0)
            return std::trunc(std::ceil((high - low) / h) * 0.5) * h + low;
        const double m = std::max(std::abs(high), std::abs(low));
        const double r = std::trunc(std::ceil(m / h) * 0.5) * h;
        return std::abs(low) >= std::abs(high) ? -r : r;
    };
    const double rx = radius(info.xMin, info.xMax);
    const double ry = radius(info.yMin, info.yMax);
    const double r = std::max(std::abs(rx), std::abs(ry));

    const bool originInView = d->viewport.contains(QPointF(0, 0));
    const int count = originInView ? 12 : 24;
    const double angleStep = originInView ? Pi6 : Pi12;
    const int half = count / 2;
    const int quarter = count / 4;
    for (int i = 0; i < count; ++i) {
        const double a = i * angleStep;
        QString text = QStringLiteral("0");
        // Angle zero keeps the plain "0", as the radian label would otherwise read 0 followed by
        // the π sign.
        if (i != 0) {
            // The angle is i/half of π: i = 8 with half = 6 has the divisor 2 and becomes 4/3.
            const int g = std::gcd(i, half);
            text = computeAngleLabelByFrac(unsigned(i / g), unsigned(half / g));
        }
        const QPointF point(r * std::cos(a), r * std::sin(a));
        if (!d->viewport.contains(point))
            continue;
        QPointF at = toWidget(point);
        // Labels on an axis are moved off its line, up on the horizontal one and right on the
        // vertical one. Multiples of half are also multiples of quarter, so they must be tested
        // first.
        if (i % half == 0)
            at += QPointF(0, -8);
        else if (i % quarter == 0)
            at += QPointF(8, 0);
        painter->drawText(at, text);
    }
}

// The angle n·π/denominator as a label of the angle mode; the caller reduces the fraction.
QString Plotter2D::computeAngleLabelByFrac(unsigned int n, unsigned int denominator) const
{
    const double x = n * M_PI / denominator;
    switch (d->angleMode) {
    case RadianAngles:
        // A numerator or denominator of 1 is not written: 1/1 gives π alone, 3/2 gives 3π/2.
        return (n == 1 ? QString() : QString::number(n)) + PiSymbol
            + (denominator == 1 ? QString() : QLatin1Char('/') + QString::number(denominator));
    case DegreeAngles:
        return QString::number(x * 180 / M_PI, 'g', 6) + DegreeSymbol;
    case GradianAngles:
        // Six significant digits: 4/3 of π reads 266.667 here and 240 in degrees.
        return QString::number(x * 200 / M_PI, 'g', 6) + GradianSymbol;
    }
    return QString();
}

} // namespace Zorvan
