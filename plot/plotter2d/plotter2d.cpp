// SPDX-License-Identifier: MIT
#include "plotter2d.h"
#include "plotter2d_p.h"

#include "planecurve.h"
#include "plotitem.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QDebug>
#include <QPainter>
#include <QPalette>
#include <QSize>

#include <algorithm>
#include <cmath>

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

} // namespace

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

int distinguishingDigits(double magnitude, double spacing)
{
    if (!(magnitude > 0) || !(spacing > 0) || !std::isfinite(magnitude) || !std::isfinite(spacing))
        return 6;
    const double digits = std::floor(std::log10(magnitude)) - std::floor(std::log10(spacing)) + 1;
    return int(qBound(6.0, digits, 17.0));
}

QPen strokePen(const QPen& from)
{
    return QPen(from.brush(), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}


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

namespace {

// The range of `values` without its outliers: the middle 96 % of them, widened to the farthest
// values within half that range beyond it. Spikes near poles lie far outside and are left out.
QPair<double, double> robustRange(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    const double low = values[int(std::floor(0.02 * (n - 1)))];
    const double high = values[int(std::ceil(0.98 * (n - 1)))];
    const double reach = (high - low) * 0.5;
    const auto first = std::lower_bound(values.begin(), values.end(), low - reach);
    const auto last = std::upper_bound(values.begin(), values.end(), high + reach);
    return qMakePair(*first, *(last - 1));
}

// [low, high] with a margin of 5 % each side; a single value gets a range of one unit about it.
QPair<double, double> padded(QPair<double, double> range)
{
    double extent = range.second - range.first;
    if (!(extent > 1e-300 * std::max(1.0, std::abs(range.first))))
        return qMakePair(range.first - 0.5 * std::max(1.0, std::abs(range.first) * 1e-6),
                         range.first + 0.5 * std::max(1.0, std::abs(range.first) * 1e-6));
    return qMakePair(range.first - extent * 0.05, range.second + extent * 0.05);
}

} // namespace

QRectF Plotter2D::fittedViewport() const
{
    QAbstractItemModel* m = d->binding.model();
    if (!m)
        return QRectF();
    QVector<double> xs, ys;
    bool functions = false;
    for (int row = 0; row < m->rowCount(); ++row) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(row));
        if (!curve || !curve->isVisible())
            continue;
        const bool function = curve->parameters() == QStringList{QStringLiteral("x")};
        functions = functions || function;
        for (const QPointF& p : curve->points()) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                continue;
            if (function && (p.x() < viewport.left() || p.x() > viewport.right()))
                continue;
            ys << p.y();
            if (!function)
                xs << p.x();
        }
    }
    if (ys.isEmpty())
        return QRectF();
    const QPair<double, double> vertical = padded(robustRange(ys));
    QPair<double, double> horizontal(userViewport.left(), userViewport.right());
    // Curves of other kinds widen the horizontal range of the functions, or make it.
    if (!xs.isEmpty()) {
        const QPair<double, double> fitted = padded(robustRange(xs));
        horizontal.first = functions ? std::min(fitted.first, horizontal.first) : fitted.first;
        horizontal.second = functions ? std::max(fitted.second, horizontal.second) : fitted.second;
    }
    const QRectF result(QPointF(horizontal.first, vertical.second),
                        QSizeF(horizontal.second - horizontal.first, vertical.first - vertical.second));
    return isAcceptableViewport(result) ? result : QRectF();
}

bool Plotter2D::fitViewport(bool equalScales, bool repaint)
{
    const QRectF fitted = fittedViewport();
    if (fitted.isNull())
        return false;
    bool graphs = false;
    QAbstractItemModel* m = d->binding.model();
    for (int row = 0; m && row < m->rowCount(); ++row) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(row));
        graphs = graphs || (curve && curve->isVisible() && curve->parameters() == QStringList{QStringLiteral("x")});
    }
    m_keepAspectRatio = equalScales || !graphs;
    setViewport(fitted, repaint);
    return true;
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

} // namespace Zorvan
