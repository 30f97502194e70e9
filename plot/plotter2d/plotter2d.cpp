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

const QString PiSymbol = QString(QChar(0x03C0));
const QString DegreeSymbol = QString(QChar(0x00B0));
const QString GradianSymbol = QString(QChar(0x1D4D));
const QColor AxisBlue = QColor(100, 100, 255);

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
    : d(new Plotter2DPrivate(this))
{
    d->paintedSize = size;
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
    const QRectF upright(d->viewport.left(), d->viewport.bottom(), d->viewport.width(),
                         std::abs(d->viewport.height()));
    start = std::max(start, 0);
    end = std::min(end, m->rowCount() - 1);
    for (int row = start; row <= end; ++row) {
        auto curve = dynamic_cast<PlaneCurve*>(itemAt(row));
        if (curve && curve->isVisible())
            curve->update(upright);
    }
    d->curvesPending = false;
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
    d->userViewport = vp;
    updateScale(repaint);
    viewportChanged();
}

void Plotter2D::updateScale(bool repaint)
{
    d->viewport = normalizeUserViewport(d->userViewport);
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
    d->xScale = w / uvp.width();
    d->yScale = h / uvp.height();
    if (!d->keepAspectRatio || d->xScale == d->yScale)
        return result;
    const double m = std::min(std::abs(d->xScale), std::abs(d->yScale));
    d->xScale = m;
    d->yScale = -m;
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
    d->paintedSize = size;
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
            if (function && (p.x() < d->viewport.left() || p.x() > d->viewport.right()))
                continue;
            ys << p.y();
            if (!function)
                xs << p.x();
        }
    }
    if (ys.isEmpty())
        return QRectF();
    const QPair<double, double> vertical = padded(robustRange(ys));
    QPair<double, double> horizontal(d->userViewport.left(), d->userViewport.right());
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
    d->keepAspectRatio = equalScales || !graphs;
    setViewport(fitted, repaint);
    return true;
}

void Plotter2D::setKeepAspectRatio(bool keep)
{
    d->keepAspectRatio = keep;
    updateScale(true);
}

void Plotter2D::zoomIn(bool repaint)
{
    scaleViewport(ZoomInFactor, QPoint(int(d->paintedSize.width() * 0.5),
                                       int(d->paintedSize.height() * 0.5)), repaint);
}

void Plotter2D::zoomOut(bool repaint)
{
    scaleViewport(ZoomOutFactor, QPoint(int(d->paintedSize.width() * 0.5),
                                        int(d->paintedSize.height() * 0.5)), repaint);
}

// Scales the viewport by `factor`, keeping the world point under the pixel `center` in place.
// A factor that is not finite and positive is ignored.
void Plotter2D::scaleViewport(double factor, const QPoint& center, bool repaint)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    const QPointF before = fromWidget(center);
    QRectF r(d->viewport.topLeft(), d->viewport.size() * factor);
    setViewport(r, false);
    const QPointF after = fromWidget(center);
    r.translate(before - after);
    setViewport(r, repaint);
}

// Moves the world with a drag of `delta` pixels.
void Plotter2D::moveViewport(const QPoint& delta)
{
    const QPointF shift = toViewport(delta);
    QRectF r = d->viewport;
    r.moveLeft(r.left() - shift.x());
    r.moveTop(r.top() - shift.y());
    setViewport(r, true);
}

QPointF Plotter2D::toWidget(const QPointF& p) const
{
    return QPointF((p.x() - d->viewport.left()) * d->xScale, (p.y() - d->viewport.top()) * d->yScale);
}

QLineF Plotter2D::toWidget(const QLineF& line) const
{
    return QLineF(toWidget(line.p1()), toWidget(line.p2()));
}

// The world point under the pixel `p`; the viewport's corner while there is no scale yet.
QPointF Plotter2D::fromWidget(const QPoint& p) const
{
    const double x = d->xScale != 0.0 ? d->viewport.left() + p.x() / d->xScale : d->viewport.left();
    const double y = d->yScale != 0.0 ? d->viewport.top() + p.y() / d->yScale : d->viewport.top();
    return QPointF(x, y);
}

QPointF Plotter2D::toViewport(const QPoint& delta) const
{
    return QPointF(d->xScale != 0.0 ? delta.x() / d->xScale : 0.0,
                   d->yScale != 0.0 ? delta.y() / d->yScale : 0.0);
}

// Emits showGridChanged() only when the flag really changes.
void Plotter2D::setShowGrid(bool show)
{
    if (show == d->showGrid)
        return;
    d->showGrid = show;
    forceRepaint();
    showGridChanged();
}

void Plotter2D::setShowMinorGrid(bool show)
{
    d->showMinorGrid = show;
    forceRepaint();
}

void Plotter2D::setGridColor(const QColor& color)
{
    d->gridColor = color;
    forceRepaint();
}

void Plotter2D::setBackgroundColor(const QColor& color)
{
    d->backgroundColor = color;
    forceRepaint();
}

void Plotter2D::setAutoGridStyle(bool autoStyle)
{
    d->autoGridStyle = autoStyle;
    forceRepaint();
}

void Plotter2D::setGridStyleHint(GridStyle style)
{
    d->gridStyleHint = style;
    forceRepaint();
}

void Plotter2D::setScaleMode(ScaleMode mode)
{
    d->scaleMode = mode;
    forceRepaint();
}

void Plotter2D::setAngleMode(AngleMode mode)
{
    d->angleMode = mode;
    forceRepaint();
}

void Plotter2D::setShowTicks(QFlags<Qt::Orientation> orientations)
{
    d->ticksShown = orientations;
    forceRepaint();
}

void Plotter2D::setShowTickLabels(QFlags<Qt::Orientation> orientations)
{
    d->tickLabelsShown = orientations;
    forceRepaint();
}

void Plotter2D::setShowMinorTicks(bool show)
{
    d->showMinorTicks = show;
    forceRepaint();
}

void Plotter2D::setShowAxes(QFlags<Qt::Orientation> orientations)
{
    d->axesShown = orientations;
    forceRepaint();
}

void Plotter2D::setShowPolarAxis(bool show)
{
    d->showPolarAxis = show;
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
    d->showPolarAngles = show;
    forceRepaint();
}

void Plotter2D::setXAxisLabel(const QString& label)
{
    d->xAxisLabel = label;
    forceRepaint();
}

void Plotter2D::setYAxisLabel(const QString& label)
{
    d->yAxisLabel = label;
    forceRepaint();
}

// The painter that drawFunctions has open on a document device while it calls drawGrid; null
// otherwise, when an override of drawGrid opens its own.
QPainter* Plotter2D::activePainter() const
{
    return d->sharedPainter;
}

QRectF Plotter2D::lastViewport() const
{
    return d->viewport;
}

QRectF Plotter2D::currentViewport() const
{
    return d->viewport;
}

QRectF Plotter2D::lastUserViewport() const
{
    return d->userViewport;
}

bool Plotter2D::keepAspectRatio() const
{
    return d->keepAspectRatio;
}

bool Plotter2D::showGrid() const
{
    return d->showGrid;
}

bool Plotter2D::showMinorGrid() const
{
    return d->showMinorGrid;
}

QColor Plotter2D::gridColor() const
{
    return d->gridColor;
}

QColor Plotter2D::backgroundColor() const
{
    return d->backgroundColor;
}

bool Plotter2D::autoGridStyle() const
{
    return d->autoGridStyle;
}

ScaleMode Plotter2D::scaleMode() const
{
    return d->scaleMode;
}

AngleMode Plotter2D::angleMode() const
{
    return d->angleMode;
}

QFlags<Qt::Orientation> Plotter2D::ticksShown() const
{
    return d->tickLabelsShown;
}

bool Plotter2D::minorTicksShown() const
{
    return d->showMinorTicks;
}

int Plotter2D::width() const
{
    return int(d->paintedSize.width());
}

int Plotter2D::height() const
{
    return int(d->paintedSize.height());
}

bool Plotter2D::minorShown() const
{
    return d->showMinorGrid || d->showMinorTicks;
}

} // namespace Zorvan
