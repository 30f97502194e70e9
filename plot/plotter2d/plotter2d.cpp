#include "plotter2d.h"
#include "plotter2d_p.h"

#include "abstractplanecurve.h"
#include "planecurve.h"
#include "plotitem.h"
#include "segmentjoin.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_set>

namespace Zorvan {

const double Plotter2D::ZoomInFactor = 0.485;
const double Plotter2D::ZoomOutFactor = 2.06;
const double Plotter2D::Pi6 = M_PI / 6.0;
const double Plotter2D::Pi12 = M_PI / 12.0;
const double Plotter2D::Pi36 = M_PI / 36.0;
const QString Plotter2D::PiSymbol = QString(QChar(0x03C0));
const QString Plotter2D::DegreeSymbol = QString(QChar(0x00B0));
const QString Plotter2D::GradianSymbol = QString(QChar(0x1D4D));
const QColor Plotter2D::m_axeColor = QColor(100, 100, 255);

namespace {

// Pixel coordinates handed to the painter stay inside this margin around the device: the
// raster engine works in fixed point and misbehaves on coordinates near its limits.
const double PixelMargin = 10000.0;
// Curves are clipped this many pixels beyond the pen's width around the device.
const double CurveMargin = 4.0;
// How many times over a curve's strokes may cover the device before it is thinned.
const double DenseCoverage = 64.0;

double boundPixel(double value, double extent)
{
    if (std::isnan(value))
        return -PixelMargin;
    return qBound(-PixelMargin, value, extent + PixelMargin);
}

QPointF boundPixel(const QPointF& p, const QSizeF& size)
{
    return QPointF(boundPixel(p.x(), size.width()), boundPixel(p.y(), size.height()));
}

// Liang-Barsky: clips `line` to `rect`; false when nothing of it is inside.
bool clipLine(QLineF& line, const QRectF& rect)
{
    const double dx = line.dx(), dy = line.dy();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { line.x1() - rect.left(), rect.right() - line.x1(),
                          line.y1() - rect.top(), rect.bottom() - line.y1() };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = line.p1();
    line = QLineF(start + QPointF(t0 * dx, t0 * dy), start + QPointF(t1 * dx, t1 * dy));
    return true;
}

void drawClippedLine(QPainter* painter, QLineF line, const QRectF& rect)
{
    if (clipLine(line, rect))
        painter->drawLine(line);
}

QRectF safeRect(const QSizeF& size)
{
    return QRectF(-PixelMargin, -PixelMargin, size.width() + 2 * PixelMargin,
                  size.height() + 2 * PixelMargin);
}

bool isAcceptableViewport(const QRectF& vp)
{
    const double values[] = { vp.left(), vp.top(), vp.width(), vp.height(), vp.right(), vp.bottom() };
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    // The scales are pixels divided by the extent: they must stay finite.
    return std::isfinite(1e6 / vp.width()) && std::isfinite(1e6 / vp.height())
        && vp.width() != 0.0 && vp.height() != 0.0;
}

// Significant digits that tell apart numbers `spacing` apart near `magnitude`: at least the usual
// 6, at most the 17 that every double needs.
int distinguishingDigits(double magnitude, double spacing)
{
    if (!(magnitude > 0) || !(spacing > 0) || !std::isfinite(magnitude) || !std::isfinite(spacing))
        return 6;
    const double digits = std::floor(std::log10(magnitude)) - std::floor(std::log10(spacing)) + 1;
    return int(qBound(6.0, digits, 17.0));
}

} // namespace

Plotter2DPrivate::Plotter2DPrivate(Plotter2D* plotter)
    : binding({
          /* rowsInserted */ [plotter](int first, int last) {
              plotter->updateFunctions(QModelIndex(), first, last);
          },
          /* rowsChanged */ [plotter](int first, int last) {
              plotter->updateFunctions(QModelIndex(), first, last);
          },
          /* rowsAboutToBeRemoved */ {},
          /* rowsRemoved */ [plotter](int, int) { plotter->forceRepaint(); },
          /* aboutToBeReset */ {},
          // A reset replaces every row at once; they need sampling like inserted ones.
          /* reset */ [this, plotter]() {
              plotter->updateFunctions(QModelIndex(), 0, binding.rowCount() - 1);
          },
          /* modelDestroyed */ {},
      })
    , q(plotter)
{
}

Plotter2D::Plotter2D(const QSizeF& size)
    : m_showGrid(true)
    , m_showMinorGrid(false)
    , m_gridColor(QColor(Qt::lightGray).lighter(120))
    , m_backgroundColor(Qt::white)
    , m_autoGridStyle(true)
    , m_gridStyleHint(SquareGrid)
    , xScale(0)
    , yScale(0)
    , m_keepAspectRatio(true)
    , curvesPending(true)
    , paintedSize(size)
    , d(new Plotter2DPrivate(this))
    , m_angleMode(RadianAngles)
    , m_scaleMode(NumericScale)
    , m_ticksShown(Qt::Horizontal | Qt::Vertical)
    , m_tickLabelsShown(Qt::Horizontal | Qt::Vertical)
    , m_showMinorTicks(false)
    , m_axesShown(Qt::Horizontal | Qt::Vertical)
    , m_showPolarAxis(false)
    , m_showPolarAngles(false)
    , m_xAxisLabel(QStringLiteral("x"))
    , m_yAxisLabel(QStringLiteral("y"))
{
}

Plotter2D::~Plotter2D()
{
    delete d;
}

// Follows `model`: its data changes and insertions resample those rows, removals repaint. The
// model is not owned. Setting the model already held does nothing.
void Plotter2D::setModel(QAbstractItemModel* model)
{
    if (!d->binding.setModel(model))
        return;
    if (model)
        updateFunctions(QModelIndex(), 0, model->rowCount());
    else
        forceRepaint();
}

QAbstractItemModel* Plotter2D::model() const
{
    return d->binding.model();
}

// Resamples the visible plane curves of the top-level rows `start` to `end` for the current
// viewport, then requests a repaint. Rows outside the model are skipped.
void Plotter2D::updateFunctions(const QModelIndex& parent, int start, int end)
{
    QAbstractItemModel* m = d->binding.model();
    if (!m || parent.isValid())
        return;
    const QRectF upright(viewport.left(), viewport.bottom(), viewport.width(),
                         std::abs(viewport.height()));
    start = std::max(start, 0);
    end = std::min(end, m->rowCount() - 1);
    for (int row = start; row <= end; ++row) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(row));
        if (curve && curve->isVisible())
            curve->update(upright);
    }
    curvesPending = false;
    forceRepaint();
}

// The plane plot of `row`, read through the plot-item role; null for anything else.
PlotItem* Plotter2D::itemAt(int row) const
{
    return d->binding.itemAt(row, Space2D);
}

// Shows `vp` (normalised for the painted size and the aspect ratio) and tells viewportChanged().
// A rectangle that is not finite or has no extent would make the scales meaningless and is
// ignored.
bool Plotter2D::acceptsViewport(const QRectF& vp)
{
    return isAcceptableViewport(vp);
}

void Plotter2D::setViewport(const QRectF& vp, bool repaint)
{
    if (!isAcceptableViewport(vp)) {
        qDebug() << "ignoring a viewport without a usable extent" << vp;
        return;
    }
    userViewport = vp;
    updateScale(repaint);
    viewportChanged();
}

void Plotter2D::updateScale(bool repaint)
{
    viewport = normalizeUserViewport(userViewport);
    if (!repaint)
        return;
    QAbstractItemModel* m = d->binding.model();
    if (m && m->rowCount() > 0)
        updateFunctions(QModelIndex(), 0, m->rowCount() - 1);
    else
        forceRepaint();
}

// The rectangle to show for `uvp`: with the aspect ratio kept, the scales are made equal (the
// smaller magnitude wins) and the rectangle grows about its centre, world y always upwards.
QRectF Plotter2D::normalizeUserViewport(const QRectF& uvp)
{
    QRectF result = uvp;
    const int w = width();
    const int h = height();
    xScale = w / uvp.width();
    yScale = h / uvp.height();
    if (!m_keepAspectRatio || xScale == yScale)
        return result;
    const double m = std::min(std::abs(xScale), std::abs(yScale));
    xScale = m;
    yScale = -m;
    if (m == 0.0 || !std::isfinite(m))
        return result;
    const double newWidth = w / m;
    const double newHeight = h / m;
    result.setLeft(uvp.left() + (uvp.width() - newWidth) * 0.5);
    result.setTop(uvp.bottom() - (uvp.height() - newHeight) * 0.5);
    result.setWidth(newWidth);
    result.setHeight(-newHeight);
    return result;
}

void Plotter2D::setPaintedSize(const QSize& size)
{
    paintedSize = size;
    updateScale(true);
}

// Kept for the host; pixel conversions work in logical pixels whatever the ratio, since the
// painter of a high-density buffer already scales logical coordinates.
void Plotter2D::setDevicePixelRatio(double ratio)
{
    d->devicePixelRatio = ratio;
}

void Plotter2D::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    updateScale(true);
}

void Plotter2D::zoomIn(bool repaint)
{
    scaleViewport(ZoomInFactor, QPoint(int(paintedSize.width() * 0.5),
                                       int(paintedSize.height() * 0.5)), repaint);
}

void Plotter2D::zoomOut(bool repaint)
{
    scaleViewport(ZoomOutFactor, QPoint(int(paintedSize.width() * 0.5),
                                        int(paintedSize.height() * 0.5)), repaint);
}

// Scales the viewport by `factor`, keeping the world point under the pixel `center` in place.
// A factor that is not finite and positive is ignored.
void Plotter2D::scaleViewport(double factor, const QPoint& center, bool repaint)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    const QPointF before = fromWidget(center);
    QRectF r(viewport.topLeft(), viewport.size() * factor);
    setViewport(r, false);
    const QPointF after = fromWidget(center);
    r.translate(before - after);
    setViewport(r, repaint);
}

// Moves the world with a drag of `delta` pixels.
void Plotter2D::moveViewport(const QPoint& delta)
{
    const QPointF shift = toViewport(delta);
    QRectF r = viewport;
    r.moveLeft(r.left() - shift.x());
    r.moveTop(r.top() - shift.y());
    setViewport(r, true);
}

QPointF Plotter2D::toWidget(const QPointF& p) const
{
    return QPointF((p.x() - viewport.left()) * xScale, (p.y() - viewport.top()) * yScale);
}

QLineF Plotter2D::toWidget(const QLineF& line) const
{
    return QLineF(toWidget(line.p1()), toWidget(line.p2()));
}

// The world point under the pixel `p`; the viewport's corner while there is no scale yet.
QPointF Plotter2D::fromWidget(const QPoint& p) const
{
    const double x = xScale != 0.0 ? viewport.left() + p.x() / xScale : viewport.left();
    const double y = yScale != 0.0 ? viewport.top() + p.y() / yScale : viewport.top();
    return QPointF(x, y);
}

QPointF Plotter2D::toViewport(const QPoint& delta) const
{
    return QPointF(xScale != 0.0 ? delta.x() / xScale : 0.0,
                   yScale != 0.0 ? delta.y() / yScale : 0.0);
}

// Emits showGridChanged() only when the flag really changes.
void Plotter2D::setShowGrid(bool show)
{
    if (show == m_showGrid)
        return;
    m_showGrid = show;
    forceRepaint();
    showGridChanged();
}

void Plotter2D::setShowMinorGrid(bool show)
{
    m_showMinorGrid = show;
    forceRepaint();
}

void Plotter2D::setGridColor(const QColor& color)
{
    m_gridColor = color;
    forceRepaint();
}

void Plotter2D::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    forceRepaint();
}

void Plotter2D::setAutoGridStyle(bool autoStyle)
{
    m_autoGridStyle = autoStyle;
    forceRepaint();
}

void Plotter2D::setGridStyleHint(GridStyle style)
{
    m_gridStyleHint = style;
    forceRepaint();
}

void Plotter2D::setScaleMode(ScaleMode mode)
{
    m_scaleMode = mode;
    forceRepaint();
}

void Plotter2D::setAngleMode(AngleMode mode)
{
    m_angleMode = mode;
    forceRepaint();
}

void Plotter2D::setShowTicks(QFlags<Qt::Orientation> orientations)
{
    m_ticksShown = orientations;
    forceRepaint();
}

void Plotter2D::setShowTickLabels(QFlags<Qt::Orientation> orientations)
{
    m_tickLabelsShown = orientations;
    forceRepaint();
}

void Plotter2D::setShowMinorTicks(bool show)
{
    m_showMinorTicks = show;
    forceRepaint();
}

void Plotter2D::setShowAxes(QFlags<Qt::Orientation> orientations)
{
    m_axesShown = orientations;
    forceRepaint();
}

void Plotter2D::setShowPolarAxis(bool show)
{
    m_showPolarAxis = show;
    forceRepaint();
}

double Plotter2D::curveWidth() const
{
    return d->curveWidth;
}

void Plotter2D::setCurveWidth(double width)
{
    d->curveWidth = std::isfinite(width) && width > 0 ? width : 0;
    forceRepaint();
}

void Plotter2D::setShowPolarAngles(bool show)
{
    m_showPolarAngles = show;
    forceRepaint();
}

void Plotter2D::setXAxisLabel(const QString& label)
{
    m_xAxisLabel = label;
    forceRepaint();
}

void Plotter2D::setYAxisLabel(const QString& label)
{
    m_yAxisLabel = label;
    forceRepaint();
}

// The painter that drawFunctions has open on a document device while it calls drawGrid; null
// otherwise, when an override of drawGrid opens its own.
QPainter* Plotter2D::activePainter() const
{
    return d->sharedPainter;
}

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
    GridStyle style = SquareGrid;
    if (PlotItem* item = itemAt(currentFunction()))
        style = item->coordinateSystem() == PolarCoordinates ? CircleGrid : SquareGrid;
    if (!m_autoGridStyle)
        style = m_gridStyleHint;
    drawAxes(painter, style);
    painter->restore();
}

void Plotter2D::drawAxes(QPainter* painter, GridStyle style) const
{
    const GridInfo info = getGridInfo();
    if (style == CircleGrid)
        drawCircles(painter, info);
    else
        drawSquares(painter, info, style);
    drawMainAxes(painter);
    drawGridTickLabels(painter, info, style);
}

// The grid layout for the current viewport: a decimal step of a tenth of the order of magnitude
// of the larger extent, or π in the π scale. Each axis on its own: one whose line indexes (times
// the subdivisions) would leave the int range has an empty layout and no grid line, tick or label.
Plotter2D::GridInfo Plotter2D::getGridInfo() const
{
    GridInfo info;
    if (m_scaleMode == NumericScale) {
        const double extent = std::max(-viewport.height(), viewport.width());
        const double l = std::log10(extent);
        const double f = std::floor(l);
        info.step = std::pow(10.0, f - 1);
        info.labelEvery = l - f < 0.5 ? 1 : 3;
    } else {
        info.step = M_PI;
        info.labelEvery = 1;
    }
    info.subdivisions = 4;
    if (!std::isfinite(info.step) || info.step <= 0.0)
        info.step = 1.0;

    const auto indexes = [&](double low, double high, int& first, int& last) {
        const double a = std::floor(low / info.step), b = std::ceil(high / info.step);
        const double limit = double(std::numeric_limits<int>::max() / info.subdivisions - 1);
        const bool usable = std::isfinite(a) && std::isfinite(b) && std::abs(a) <= limit
            && std::abs(b) <= limit;
        first = usable ? int(a) : 0;
        last = usable ? int(b) : 0;
    };
    indexes(viewport.left(), viewport.right(), info.xFirst, info.xLast);
    indexes(viewport.bottom(), viewport.top(), info.yFirst, info.yLast);
    info.xMin = info.xFirst * info.step;
    info.yMin = info.yFirst * info.step;
    info.xMax = info.xLast * info.step;
    info.yMax = info.yLast * info.step;
    const int k = minorShown() ? info.subdivisions : 1;
    info.minorXFirst = info.xFirst * k;
    info.minorYFirst = info.yFirst * k;
    info.minorXLast = info.xLast * k;
    info.minorYLast = info.yLast * k;
    return info;
}

static QPen strokePen(const QPen& from)
{
    return QPen(from.brush(), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

static QPen textPen()
{
    return QPen(QPalette().color(QPalette::Current, QPalette::Text));
}

// Grid lines are one-pixel rectangles: the same pixels as aliased lines, much faster to fill
// than column after column of one-pixel spans.
void Plotter2D::drawSquares(QPainter* painter, const GridInfo& info, GridStyle style) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPen gridPen(m_gridColor);
    const QPen subGridPen(computeSubGridColor());
    const QPen crossPen = strokePen(gridPen);
    const QPen minorCrossPen = strokePen(subGridPen);
    const QPen tickPen = textPen();
    const int n = info.subdivisions;
    const bool minor = minorShown();
    const double s = minor ? info.step / n : info.step;
    const int w = width();
    const int h = height();

    const bool verticalLines = style == SquareGrid || style == VerticalLineGrid;
    for (int i = info.minorXFirst, c = 0; i < info.minorXLast; ++i, ++c) {
        if (i == 0)
            continue;
        const QPointF p = boundPixel(toWidget(QPointF(i * s, 0)), paintedSize);
        if (m_showGrid && style == CrossGrid) {
            for (int j = info.minorYFirst, c2 = 0; j < info.minorYLast; ++j, ++c2) {
                if (j == 0)
                    continue;
                const QPointF q = toWidget(QPointF(0, j * s));
                if ((c % n == 0 && c2 % n == 0) || !minor)
                    painter->setPen(crossPen);
                else if (m_showMinorGrid)
                    painter->setPen(minorCrossPen);
                else
                    continue;
                painter->drawLine(QLineF(p.x() - 5, q.y(), p.x() + 5, q.y()));
                painter->drawLine(QLineF(p.x(), q.y() - 5, p.x(), q.y() + 5));
            }
        }
        const bool major = c % n == 0 || !minor;
        if (major || m_showMinorGrid) {
            if (m_showGrid && verticalLines)
                painter->fillRect(QRectF(std::floor(p.x()), 0, 1, h),
                                  major ? gridPen.color() : subGridPen.color());
        }
        if ((m_ticksShown & Qt::Horizontal) && (major || m_showMinorTicks)) {
            painter->setPen(tickPen);
            painter->drawLine(QLineF(p.x(), p.y(), p.x(), p.y() - 3));
        }
    }

    const bool horizontalLines = style == SquareGrid || style == HorizontalLineGrid;
    for (int j = info.minorYFirst, c = 0; j < info.minorYLast; ++j, ++c) {
        if (j == 0)
            continue;
        const QPointF p = boundPixel(toWidget(QPointF(0, j * s)), paintedSize);
        const bool major = c % n == 0 || !minor;
        if (major || m_showMinorGrid) {
            if (m_showGrid && horizontalLines)
                painter->fillRect(QRectF(0, std::floor(p.y()), w, 1),
                                  major ? gridPen.color() : subGridPen.color());
        }
        if ((m_ticksShown & Qt::Vertical) && (major || m_showMinorTicks)) {
            painter->setPen(tickPen);
            painter->drawLine(QLineF(p.x(), p.y(), p.x() + 3, p.y()));
        }
    }
}

// Circles about the origin and, with the polar axis, angle rays. Circles that cannot touch the
// viewport are skipped, so a view far from the origin does not walk through millions of radii.
void Plotter2D::drawCircles(QPainter* painter, const GridInfo& info) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPen tickPen = textPen();
    const QPen gridPen(m_gridColor);
    const QPen subGridPen(computeSubGridColor());
    const int n = info.subdivisions;
    const bool minor = minorShown();
    const double s = minor ? info.step / n : info.step;
    const double left = viewport.left(), right = viewport.right();
    const double top = viewport.top(), bottom = viewport.bottom();

    if (m_showGrid) {
        const double extent = std::max(std::max(std::abs(bottom), std::abs(top)),
                                       std::max(std::abs(right), std::abs(left))) * M_SQRT2;
        const double xLow = std::min(left, right), xHigh = std::max(left, right);
        const double yLow = std::min(top, bottom), yHigh = std::max(top, bottom);
        const double dx = xLow > 0 ? xLow : (xHigh < 0 ? -xHigh : 0.0);
        const double dy = yLow > 0 ? yLow : (yHigh < 0 ? -yHigh : 0.0);
        const double farX = std::max(std::abs(xLow), std::abs(xHigh));
        const double farY = std::max(std::abs(yLow), std::abs(yHigh));
        const double pixel = 2.0 / std::max(std::min(std::abs(xScale), std::abs(yScale)), 1e-300);
        const double nearest = std::hypot(dx, dy) - pixel;
        const double farthest = std::hypot(farX, farY) + pixel;
        const double firstIndex = std::max(1.0, std::ceil(nearest / s));
        const double lastRadius = std::min(extent, farthest);
        if (std::isfinite(firstIndex) && std::isfinite(lastRadius) && s > 0
            && (lastRadius - firstIndex * s) / s < 1e5) {
            for (qint64 c = qint64(firstIndex); c * s < lastRadius; ++c) {
                const double radius = c * s;
                if (c % n == 0 || !minor)
                    painter->setPen(gridPen);
                else if (m_showMinorGrid)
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

        if (m_showPolarAxis) {
            const QPointF origin = toWidget(QPointF(0, 0));
            const bool originInView = viewport.contains(QPointF(0, 0));
            const double angleStep = originInView ? Pi12 : Pi36;
            const int steps = originInView ? 24 : 72;
            const int majorEvery = originInView ? 2 : 3;
            const int quarter = steps / 4;
            const QRectF clip = safeRect(paintedSize);
            for (int k = 1; k <= steps; ++k) {
                if (k % quarter == 0)
                    continue;
                const double a = k * angleStep;
                if (k % majorEvery == 0)
                    painter->setPen(gridPen);
                else if (m_showMinorGrid)
                    painter->setPen(subGridPen);
                else
                    continue;
                const QPointF end = toWidget(QPointF(extent * std::cos(a), extent * std::sin(a)));
                drawClippedLine(painter, QLineF(origin, end), clip);
            }
        }
    }

    painter->setPen(tickPen);
    if (m_tickLabelsShown & Qt::Horizontal) {
        for (int i = info.minorXFirst, c = 0; i < info.minorXLast; ++i, ++c) {
            if (i == 0 || !(c % n == 0 || !minor || m_showMinorTicks))
                continue;
            const QPointF p = boundPixel(toWidget(QPointF(i * s, 0)), paintedSize);
            painter->drawLine(QLineF(p.x(), p.y(), p.x(), p.y() - 3));
        }
    }
    if (m_tickLabelsShown & Qt::Vertical) {
        for (int j = info.minorYFirst, c = 0; j < info.minorYLast; ++j, ++c) {
            if (j == 0 || !(c % n == 0 || !minor || m_showMinorTicks))
                continue;
            const QPointF p = boundPixel(toWidget(QPointF(0, j * s)), paintedSize);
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
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    const QRectF device = safeRect(paintedSize);
    const QRectF view(QPointF(0, 0), paintedSize);
    // The centre lies outside the device (the ellipse is far larger than it): the arc that
    // crosses it lies between the angles of the device's corners.
    double low = 0, high = 0;
    bool first = true;
    const double reference = std::atan2(-(view.center().y() - centre.y()) / ry,
                                        (view.center().x() - centre.x()) / rx);
    for (const QPointF& corner : {view.topLeft(), view.topRight(), view.bottomLeft(),
                                  view.bottomRight()}) {
        const double a = std::atan2(-(corner.y() - centre.y()) / ry, (corner.x() - centre.x()) / rx);
        const double relative = std::remainder(a - reference, 2 * M_PI);
        low = first ? relative : std::min(low, relative);
        high = first ? relative : std::max(high, relative);
        first = false;
    }
    // Chords shorter than a few pixels, at most a few thousand of them.
    const double span = (high - low) * std::max(rx, ry);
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

// The two main axes through the world origin with their arrowheads and names, and the values
// of the viewport's edges.
void Plotter2D::drawMainAxes(QPainter* painter) const
{
    const QFontMetrics fm = painter->fontMetrics();
    const QPen axisPen(QBrush(m_axeColor, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap,
                       Qt::BevelJoin);
    painter->setPen(axisPen);
    painter->setBrush(QBrush(m_axeColor, Qt::SolidPattern));
    const QPointF o = boundPixel(toWidget(QPointF(0, 0)), paintedSize);
    const int w = width();
    const int h = height();

    if (m_axesShown & Qt::Horizontal) {
        painter->drawLine(QLineF(0, o.y(), w, o.y()));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawPie(QRectF(w - 15, o.y() - 4, 30, 8), 2400, 960);
    }
    if (m_axesShown & Qt::Vertical) {
        painter->drawLine(QLineF(o.x(), 0, o.x(), h));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawPie(QRectF(o.x() - 4, -15, 8, 30), 3840, 960);
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawText(QPointF(int(w - fm.horizontalAdvance(m_xAxisLabel) - 5), int(o.y() - 20)),
                      m_xAxisLabel);
    painter->drawText(QPointF(int(o.x() + 5), int(fm.height() + 15)), m_yAxisLabel);

    for (const QPair<QPointF, QString>& corner : cornerValues(fm))
        painter->drawText(corner.first, corner.second);
}

// The values of the viewport's edges (top, bottom, left, right) with the points they are drawn
// at, with as many digits as tell the two edges of each axis apart.
QVector<QPair<QPointF, QString>> Plotter2D::cornerValues(const QFontMetrics& fm) const
{
    const int w = width();
    const int h = height();
    // A digit more than the extent needs, so that the edges of a far view read in full.
    const int vertical = distinguishingDigits(std::max(std::abs(viewport.top()),
                                                       std::abs(viewport.bottom())),
                                              std::abs(viewport.height()) / 10);
    const int horizontal = distinguishingDigits(std::max(std::abs(viewport.left()),
                                                         std::abs(viewport.right())),
                                                std::abs(viewport.width()) / 10);
    const QString topText = QString::number(viewport.top(), 'g', vertical);
    const QString bottomText = QString::number(viewport.bottom(), 'g', vertical);
    const QString leftText = QString::number(viewport.left(), 'g', horizontal);
    const QString rightText = QString::number(viewport.right(), 'g', horizontal);
    return {
        qMakePair(QPointF(w * 0.5 + 3, 13), topText),
        qMakePair(QPointF(w * 0.5 + 3, h - 5), bottomText),
        qMakePair(QPointF(8, h * 0.5 - 5), leftText),
        qMakePair(QPointF(w - fm.horizontalAdvance(rightText), h * 0.5 - 5), rightText),
    };
}

void Plotter2D::drawGridTickLabels(QPainter* painter, const GridInfo& info, GridStyle style) const
{
    if (m_tickLabelsShown & Qt::Horizontal)
        drawCartesianTickLabels(painter, info, AxisX);
    if (m_tickLabelsShown & Qt::Vertical)
        drawCartesianTickLabels(painter, info, AxisY);
    if (style == CircleGrid && m_showPolarAngles && m_showGrid)
        drawPolarTickLabels(painter, info);
}

// Labels every `labelEvery`-th major line along one axis: decimals, or multiples of π in the
// angle mode's unit.
void Plotter2D::drawCartesianTickLabels(QPainter* painter, const GridInfo& info,
                                        CartesianAxis axis) const
{
    const QFontMetrics cornerMetrics = painter->fontMetrics();
    const int fh = cornerMetrics.height();
    // A label that would run into the previous one or into an edge value is left out.
    QVector<QRect> taken;
    for (const QPair<QPointF, QString>& corner : cornerValues(cornerMetrics))
        taken << cornerMetrics.boundingRect(corner.second).translated(corner.first.toPoint());
    QRect previous;
    painter->save();
    painter->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    painter->setPen(textPen());
    const QFontMetrics fm = painter->fontMetrics();
    const int first = axis == AxisX ? info.xFirst : info.yFirst;
    const int last = axis == AxisX ? info.xLast : info.yLast;
    const int digits = distinguishingDigits(
        std::max(std::abs(double(first)), std::abs(double(last))) * info.step,
        info.labelEvery * info.step);
    // Far-out viewports have steps of more multiples of pi than an unsigned holds.
    const double piMultiples = std::floor(info.step / M_PI);
    const unsigned int piStep = piMultiples >= double(std::numeric_limits<unsigned int>::max())
        ? std::numeric_limits<unsigned int>::max()
        : piMultiples > 0. ? unsigned(piMultiples) : 0u;
    for (int index = first; index <= last; ++index) {
        if (index == 0 || index % info.labelEvery != 0)
            continue;
        const double value = index * info.step;
        const QPointF p = boundPixel(axis == AxisX ? toWidget(QPointF(value, 0))
                                                   : toWidget(QPointF(0, value)),
                                     paintedSize);
        QString text;
        if (m_scaleMode == NumericScale)
            text = QString::number(value, 'g', digits);
        else
            text = (index < 0 ? QStringLiteral("-") : QString())
                + computeAngleLabelByStep(unsigned(std::abs(index)), piStep);
        const QRect bounds = fm.boundingRect(text);
        const int w = bounds.width();
        const QPoint at = axis == AxisX ? QPoint(int(p.x() - w / 2), int(p.y() + fh))
                                        : QPoint(int(p.x() - w - fh * 0.5), int(fh * 0.5 + p.y()));
        const QRect rect = bounds.translated(at);
        if (rect.intersects(previous)
            || std::any_of(taken.begin(), taken.end(),
                           [&](const QRect& t) { return rect.intersects(t); }))
            continue;
        painter->drawText(QPointF(at), text);
        previous = rect;
    }
    painter->restore();
}

// Angle labels of the circle grid on a circle of the grid that the viewport shows.
void Plotter2D::drawPolarTickLabels(QPainter* painter, const GridInfo& info) const
{
    painter->setPen(QPen(m_gridColor));
    const double h = info.step / info.subdivisions;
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

    const bool originInView = viewport.contains(QPointF(0, 0));
    const int count = originInView ? 12 : 24;
    const double angleStep = originInView ? Pi6 : Pi12;
    const int half = count / 2;
    const int quarter = count / 4;
    for (int i = 0; i < count; ++i) {
        const double a = i * angleStep;
        QString text = QStringLiteral("0");
        if (i != 0) {
            const int g = std::gcd(i, half);
            text = computeAngleLabelByFrac(unsigned(i / g), unsigned(half / g));
        }
        const QPointF point(r * std::cos(a), r * std::sin(a));
        if (!viewport.contains(point))
            continue;
        QPointF at = toWidget(point);
        if (i % half == 0)
            at += QPointF(0, -8);
        else if (i % quarter == 0)
            at += QPointF(8, 0);
        painter->drawText(at, text);
    }
}

// The angle n·π/d as a label of the angle mode; the caller reduces the fraction.
QString Plotter2D::computeAngleLabelByFrac(unsigned int n, unsigned int d) const
{
    const double x = n * M_PI / d;
    switch (m_angleMode) {
    case RadianAngles:
        return (n == 1 ? QString() : QString::number(n)) + PiSymbol
            + (d == 1 ? QString() : QLatin1Char('/') + QString::number(d));
    case DegreeAngles:
        return QString::number(x * 180 / M_PI, 'g', 6) + DegreeSymbol;
    case GradianAngles:
        return QString::number(x * 200 / M_PI, 'g', 6) + GradianSymbol;
    }
    return QString();
}

// The angle k·step·π as a label of the angle mode.
QString Plotter2D::computeAngleLabelByStep(unsigned int k, unsigned int step) const
{
    const unsigned int m = k * step;
    switch (m_angleMode) {
    case RadianAngles:
        return (m == 1 ? QString() : QString::number(m)) + PiSymbol;
    case DegreeAngles:
        return QString::number(m * M_PI * 180 / M_PI, 'g', 6) + DegreeSymbol;
    case GradianAngles:
        return QString::number(m * M_PI * 200 / M_PI, 'g', 6) + GradianSymbol;
    }
    return QString();
}

// The minor grid's colour: slightly darker than a light background, or than the grid on a dark
// one. A value that would fall below zero stays at black.
QColor Plotter2D::computeSubGridColor() const
{
    const int b = m_backgroundColor.value();
    const int g = m_gridColor.value();
    int v;
    if (b >= 200)
        v = b >= 245 ? b - (b - 200) / 8 : b - (b - 200) / 3;
    else if (g < 40)
        v = g - 15;
    else if (g < 255)
        v = g - 10;
    else
        v = 120;
    QColor result = m_gridColor;
    result.setHsv(m_gridColor.hsvHue(), m_gridColor.hsvSaturation(), std::max(v, 0), 255);
    return result;
}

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
                d->overlay(painter);
                painter->restore();
            }
        }
    } overlay{d, &painter};

    QPen pen(QBrush(QColor(0, 150, 0)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    QAbstractItemModel* m = d->binding.model();
    if (!m || curvesPending)
        return;

    painter.setRenderHint(QPainter::Antialiasing, true);
    const int current = currentFunction();
    const double base = d->curveWidth > 0 ? d->curveWidth
                                          : 2 * std::max(1, qRound(device->logicalDpiX() / 100.0));
    const double ratio = device->devicePixelRatioF() > 0 ? device->devicePixelRatioF() : 1.0;
    const QSizeF deviceSize(device->width() / ratio, device->height() / ratio);
    for (int i = 0; i < m->rowCount(); ++i) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(i));
        if (!curve || !curve->isVisible() || curve->points().isEmpty())
            continue;
        pen.setColor(curve->color());
        pen.setWidthF(i == current ? base + 1 : base);
        pen.setStyle(Qt::SolidLine);
        painter.setPen(pen);
        // Separate segments (the contours of implicit curves) are drawn as joined polylines.
        const Polylines joined = joinSegments(curve->points(), curve->jumps());
        drawCurve(&painter, joined.points, joined.jumps, deviceSize);
    }
}

namespace {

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
    const QSizeF area = deviceSize.expandedTo(paintedSize);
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
