// SPDX-License-Identifier: MIT
// The curves on top of the grid, and the read-outs of the current curve under the pointer.
#include "plotter2d.h"
#include "plotter2d_p.h"

#include "abstractplanecurve.h"
#include "planecurve.h"
#include "planeregion.h"
#include "segmentjoin.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace Zorvan {

namespace {

// Curves are clipped this many pixels beyond the pen's width around the device.
const double CurveMargin = 4.0;
// How many times over a curve's strokes may cover the device before it is thinned.
const double DenseCoverage = 64.0;


// A lone segment by the bits of its two ends, to recognise one drawn before.
struct SegmentKey
{
    quint64 bits[4];
    explicit SegmentKey(const QLineF& line)
    {
        const double ends[4] = { line.x1(), line.y1(), line.x2(), line.y2() };
        std::memcpy(bits, ends, sizeof(bits));
    }
    bool operator==(const SegmentKey& other) const
    {
        return std::memcmp(bits, other.bits, sizeof(bits)) == 0;
    }
};

struct SegmentKeyHash
{
    size_t operator()(const SegmentKey& key) const
    {
        quint64 h = 0x9e3779b97f4a7c15ull;
        for (quint64 b : key.bits)
            h = (h ^ b) * 0x100000001b3ull;
        return size_t(h ^ (h >> 29));
    }
};


} // namespace

// Grid, then every visible plane curve in its colour, the current one a pixel thicker. On a
// document device (SVG, PDF), which starts a new document with every painter, the grid is drawn
// with the curves' painter, which an override of drawGrid finds as activePainter(); on the
// raster devices each step opens its own painter, so an override may open one too.
void Plotter2D::drawFunctions(QPaintDevice* device)
{
    const int type = device->devType();
    const bool raster = type == QInternal::Image || type == QInternal::Pixmap
        || type == QInternal::Widget;
    if (raster)
        drawGrid(device);
    QPainter painter;
    if (!painter.begin(device))
        return;
    if (!raster) {
        if (d->underlay) {
            painter.save();
            d->underlay(&painter);
            painter.restore();
        }
        d->sharedPainter = &painter;
        drawGrid(device);
        d->sharedPainter = nullptr;
    }
    struct Overlay
    {
        Plotter2DPrivate* d;
        QPainter* painter;
        ~Overlay()
        {
            if (d->overlay) {
                painter->save();
                painter->translate(-d->origin);
                painter->setClipping(false);
                d->overlay(painter);
                painter->restore();
            }
        }
    } overlay{d, &painter};
    // A picture writer draws a title or legend around the plot: the curves stay in its area.
    const bool confined = !d->origin.isNull() || d->overlay;
    if (confined) {
        painter.translate(d->origin);
        painter.setClipRect(QRectF(QPointF(0, 0), d->paintedSize));
    }

    QPen pen(QBrush(QColor(0, 150, 0)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    QAbstractItemModel* m = d->binding.model();
    if (!m || d->curvesPending)
        return;

    painter.setRenderHint(QPainter::Antialiasing, true);
    const int current = currentFunction();
    const double base = d->curveWidth > 0 ? d->curveWidth
                                          : 2 * std::max(1, qRound(device->logicalDpiX() / 100.0));
    const double ratio = device->devicePixelRatioF() > 0 ? device->devicePixelRatioF() : 1.0;
    // Document devices take no clip: the curves are cut at the plot's area there as well.
    const QSizeF deviceSize = confined ? d->paintedSize
                                       : QSizeF(device->width() / ratio, device->height() / ratio);
    // Regions (inequalities) first, under every curve.
    for (int i = 0; i < m->rowCount(); ++i) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(i));
        const PlaneRegion* region = regionOf(curve);
        if (region && curve->isVisible())
            fillRegion(&painter, *region, curve->color(),
                       [this](const QPointF& p) { return toWidget(p); });
    }
    for (int i = 0; i < m->rowCount(); ++i) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(i));
        if (!curve || !curve->isVisible() || curve->points().isEmpty())
            continue;
        pen.setColor(curve->color());
        pen.setWidthF(i == current ? base + 1 : base);
        // The boundary of a region that leaves it out (< or >) is dashed.
        const PlaneRegion* region = regionOf(curve);
        pen.setStyle(region && region->strict ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        // Separate segments (the contours of implicit curves) are drawn as joined polylines.
        const Polylines joined = joinSegments(curve->points(), curve->jumps());
        drawCurve(&painter, joined.points, joined.jumps, deviceSize);
    }
}



// One curve as polylines broken at its jumps. A segment with a NaN end, or infinite at both
// ends, is left out; a single infinite end is clamped to the device edge its sign points to.
// Connected segments go to the painter as one polyline, and segments reaching far outside the
// device are clipped to a margin around it. A lone segment identical to one drawn before (the
// contour pieces of implicit curves are found from overlapping cells) is drawn once.
void Plotter2D::drawCurve(QPainter* painter, const QVector<QPointF>& points, QVector<int> jumps,
                          const QSizeF& deviceSize) const
{
    const int n = points.size();
    // Just wider than the pen: what lies beyond it is never seen, yet costs the stroker.
    const double margin = painter->pen().widthF() + CurveMargin;
    const QSizeF area = deviceSize.expandedTo(d->paintedSize);
    const QRectF clip(-margin, -margin, area.width() + 2 * margin, area.height() + 2 * margin);
    QPolygonF run;
    // Short pieces: the raster engine strokes a long polyline as one outline whose edges it
    // walks on every scanline it spans, which costs far more than the pieces together. Vector
    // pictures keep each polyline whole, one path.
    const QPaintEngine* engine = painter->paintEngine();
    const int piece = !engine || engine->type() == QPaintEngine::Raster ? 16 : std::numeric_limits<int>::max() - 1;
    // Lone segments (contour pieces) are collected and drawn in one call.
    QVector<QLineF> lone;
    std::unordered_set<SegmentKey, SegmentKeyHash> drawn;
    auto flush = [&]() {
        if (run.size() == 2) {
            const QLineF line(run[0], run[1]);
            if (drawn.insert(SegmentKey(line)).second)
                lone << line;
            run.clear();
            return;
        }
        for (int start = 0; start + 1 < run.size(); start += piece)
            painter->drawPolyline(run.constData() + start, std::min(piece + 1, int(run.size()) - start));
        if (run.size() == 1)
            painter->drawPolyline(run);
        run.clear();
    };
    auto clampInfinite = [&](double v, double extent) {
        return std::isinf(v) ? (v < 0 ? 0.0 : extent) : v;
    };
    auto segment = [&](QPointF a, QPointF b) {
        const bool inside = clip.contains(a) && clip.contains(b);
        QLineF line(a, b);
        if (!inside && !clipLine(line, clip)) {
            flush();
            return;
        }
        if (!inside || run.isEmpty() || run.last() != line.p1()) {
            flush();
            run << line.p1();
        }
        run << line.p2();
        if (!inside)
            flush();
    };

    // A curve whose visible segments would cover the device many times over (a sampling far
    // coarser than the picture, or far finer) shows no more than a fair share of them, spread
    // evenly: every stride-th segment. The stroker's work stays bounded by the device area.
    const double budget = DenseCoverage * area.width() * area.height()
        / std::max(1.0, painter->pen().widthF());
    double visibleLength = 0;
    for (int j = 1; j < n; ++j) {
        QLineF line(toWidget(points[j - 1]), toWidget(points[j]));
        if (clipLine(line, clip))
            visibleLength += line.length();
    }
    const qint64 stride = visibleLength > budget ? qint64(std::ceil(visibleLength / budget)) : 1;
    if (stride > 1)
        qDebug() << "dense curve: one segment in" << stride << "drawn";
    qint64 segmentIndex = 0;

    int jumpIndex = 0;
    auto takeJump = [&]() -> qint64 { return jumpIndex < jumps.size() ? jumps[jumpIndex++] : -1; };
    auto jumpsLeft = [&]() { return jumpIndex < jumps.size(); };

    QPointF last = toWidget(points[0]);
    qint64 next = takeJump();
    for (int j = 0; j < n; ++j) {
        const QPointF c = toWidget(points[j]);
        if (std::isinf(c.y()))
            qDebug() << "trying to plot from a NaN value" << c << last;
        const bool usable = !(std::isinf(last.y()) && std::isinf(c.y()))
            && !(std::isinf(last.x()) && std::isinf(c.x()))
            && !std::isnan(last.y()) && !std::isnan(c.y())
            && !std::isnan(last.x()) && !std::isnan(c.x());
        if (j == next) {
            flush();
            for (;;) {
                if (next != j && clip.contains(c))
                    painter->drawPoint(c);
                if (!jumpsLeft()) {
                    next = -1;
                    break;
                }
                next = takeJump();
                if (!jumpsLeft() || jumps[jumpIndex] != next + 1)
                    break;
            }
        } else if (usable && stride > 1 && segmentIndex++ % stride != 0) {
            flush();
        } else if (usable) {
            const QPointF from(clampInfinite(last.x(), deviceSize.width()),
                               clampInfinite(last.y(), deviceSize.height()));
            const QPointF to(clampInfinite(c.x(), deviceSize.width()),
                             clampInfinite(c.y(), deviceSize.height()));
            segment(from, to);
        } else {
            flush();
        }
        last = c;
    }
    flush();
    if (!lone.isEmpty())
        painter->drawLines(lone);
}

// The current curve's point for the pointer at `p` and its caption; ((0, 0), "") without one.
QPair<QPointF, QString> Plotter2D::calcImage(const QPointF& p) const
{
    if (d->binding.model() && currentFunction() != -1) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(currentFunction()));
        if (curve && curve->isVisible())
            return curve->image(p);
    }
    return qMakePair(QPointF(0, 0), QString());
}

// The slope indicator of the current curve at `p`, centred on the origin: the curve's own
// tangent, or a numerical estimate from its images 0.1 to either side; a null line without a
// current curve.
QLineF Plotter2D::slope(const QPointF& p) const
{
    if (!d->binding.model() || currentFunction() == -1)
        return QLineF();
    auto curve = dynamic_cast<PlaneCurve*>(itemAt(currentFunction()));
    if (!curve || !curve->isVisible())
        return QLineF();
    const QLineF t = curve->tangent(p);
    if (!t.isNull())
        return t;
    const QPointF a = calcImage(p - QPointF(0.1, 0.1)).first;
    const QPointF b = calcImage(p + QPointF(0.1, 0.1)).first;
    return slopeLine((a.y() - b.y()) / (a.x() - b.x()));
}

} // namespace Zorvan
