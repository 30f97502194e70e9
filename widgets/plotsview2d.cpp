// SPDX-License-Identifier: MIT
#include "plotsview2d.h"

#include "pointmarks.h"

#include <ZorvanPlot/picturewriter.h>

#include <QAbstractItemModel>
#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace Zorvan {

namespace {

// Limits of a wheel event's zoom factor; without them a burst of notches would collapse or
// mirror the viewport.
const double MinWheelFactor = 0.01;
const double MaxWheelFactor = 100.0;

// Overlay lines are kept within this many pixels of the widget.
const double OverlayLimit = 100000.0;
// How near, in pixels, the pointer comes to a mark to hover it and snap the trace to it.
const double SnapRadius = 6.0;

// Clamps a widget coordinate so that a huge or infinite value still gives a line that can be
// drawn. NaN cannot be ordered against the limits, so it is tested first and sent to the lower
// one, far outside the widget.
double boundOverlay(double v)
{
    return std::isnan(v) ? -OverlayLimit : qBound(-OverlayLimit, v, OverlayLimit);
}

enum DragMode {
    NoDrag = 0,
    Panning = 1,
    Selecting = 2
};

} // namespace

class PlotsView2DPrivate
{
public:
    QPixmap buffer;
    bool bufferValid = false;
    QPointF mark{0, 0};
    QPoint lastMousePos{0, 0};
    int dragMode = NoDrag;
    QPoint pressPos{0, 0};
    QPoint dragPos{0, 0};
    QPointF pressViewportPos{0, 0};
    QRectF defaultViewport{QPointF(-10, 10), QSizeF(20, -20)};
    bool framed = false;
    bool readOnly = false;
    bool leftButtonPans = false;
    double wheelZoomStep = 0.03;
    QPointer<QItemSelectionModel> selection; // not owned; may go before the view
    bool showPoints = false;
    PointMarks points;
};

PlotsView2D::PlotsView2D(QWidget* parent)
    : QWidget(parent)
    , Plotter2D(QSizeF(size()))
    , d(new PlotsView2DPrivate)
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_MouseTracking, !d->readOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(128, 128);
    Plotter2D::setViewport(d->defaultViewport, true);
    setBackgroundColor(palette().color(QPalette::Base));
    Plotter2D::setGridColor(palette().color(QPalette::Midlight));
    setAutoFillBackground(false);
}

PlotsView2D::~PlotsView2D() = default;

bool PlotsView2D::leftButtonPans() const
{
    return d->leftButtonPans;
}

void PlotsView2D::setLeftButtonPans(bool pans)
{
    d->leftButtonPans = pans;
}

double PlotsView2D::wheelZoomStep() const
{
    return d->wheelZoomStep;
}

bool PlotsView2D::showPointsOfInterest() const
{
    return d->showPoints;
}

bool PlotsView2D::isFramed() const
{
    return d->framed;
}

void PlotsView2D::setFramed(bool fr)
{
    d->framed = fr;
}

bool PlotsView2D::isReadOnly() const
{
    return d->readOnly;
}

void PlotsView2D::setShowPointsOfInterest(bool show)
{
    if (show == d->showPoints)
        return;
    d->showPoints = show;
    d->points.clear();
    forceRepaint();
}

QVector<PointOfInterest> PlotsView2D::pointsOfInterest() const
{
    return d->points.points();
}

QString PlotsView2D::pointOfInterestLabel(int mark) const
{
    const QVector<PointOfInterest>& points = d->points.points();
    return mark >= 0 && mark < points.size() ? PointMarks::label(points.at(mark)) : QString();
}

// The constructor's minimum of 128 by 128 is larger, so a layout uses that rather than this hint.
QSize PlotsView2D::sizeHint() const
{
    return QSize(100, 100);
}

// Marks the picture out of date and repaints at once.
void PlotsView2D::forceRepaint()
{
    d->bufferValid = false;
    repaint();
}

void PlotsView2D::viewportChanged()
{
    // The status text gives the viewport now in effect, while the signal carries
    // lastUserViewport(). The emit picks the overload with an argument, so this method does not
    // call itself.
    const QRectF vp = currentViewport();
    sendStatus(QStringLiteral("(%1, %2)-(%3, %4)")
                   .arg(vp.left()).arg(vp.top()).arg(vp.right()).arg(vp.bottom()));
    emit viewportChanged(lastUserViewport());
}

// The selection model's current row; -1 without a model or a selection model.
int PlotsView2D::currentFunction() const
{
    if (!model() || !d->selection)
        return -1;
    return d->selection->currentIndex().row();
}

void PlotsView2D::modelChanged()
{
}

// Follows the current index of `selection`, which is not owned.
void PlotsView2D::setSelectionModel(QItemSelectionModel* selection)
{
    if (d->selection)
        disconnect(d->selection, &QItemSelectionModel::currentChanged, this,
                   &PlotsView2D::forceRepaint);
    d->selection = selection;
    if (d->selection)
        connect(d->selection, &QItemSelectionModel::currentChanged, this,
                &PlotsView2D::forceRepaint);
}

QRectF PlotsView2D::definedViewport() const
{
    return lastUserViewport();
}

void PlotsView2D::resetViewport()
{
    Plotter2D::setViewport(d->defaultViewport, true);
}

void PlotsView2D::changeViewport(const QRectF& vp)
{
    Plotter2D::setViewport(vp, true);
}

void PlotsView2D::setReadOnly(bool ro)
{
    d->readOnly = ro;
    setCursor(ro ? Qt::ArrowCursor : Qt::CrossCursor);
    setAttribute(Qt::WA_MouseTracking, !ro);
}

void PlotsView2D::setXAxisLabel(const QString& label)
{
    // The base class must be named here: an unqualified call would find this slot again and
    // recurse without end. The same holds for the other forwarding slots that share a name with
    // the base.
    Plotter2D::setXAxisLabel(label);
}

void PlotsView2D::setYAxisLabel(const QString& label)
{
    Plotter2D::setYAxisLabel(label);
}

void PlotsView2D::setGridColor(const QColor& color)
{
    Plotter2D::setGridColor(color);
}

void PlotsView2D::setTicksShown(QFlags<Qt::Orientation> o)
{
    setShowTickLabels(o);
}

void PlotsView2D::setAxesShown(QFlags<Qt::Orientation> o)
{
    setShowAxes(o);
}

void PlotsView2D::zoomIn()
{
    Plotter2D::zoomIn(true);
}

void PlotsView2D::zoomOut()
{
    Plotter2D::zoomOut(true);
}

void PlotsView2D::snapshotToClipboard()
{
    ensureBuffer();
    QGuiApplication::clipboard()->setImage(d->buffer.toImage(), QClipboard::Clipboard);
}

// Writes the picture to `path` at the widget's size, a PNG at the screen's density. False when
// the file cannot be written or the format is unknown; a file already there is then kept.
bool PlotsView2D::toImage(const QString& path, Format format)
{
    PictureWriter::Format pictureFormat;
    switch (format) {
    case PNG:
        pictureFormat = PictureWriter::PngFormat;
        break;
    case SVG:
        pictureFormat = PictureWriter::SvgFormat;
        break;
    // A value outside the enum ends here, before a writer exists or the file is touched.
    default:
        return false;
    }
    PictureOptions options;
    options.devicePixelRatio = screenPixelRatio();
    PictureWriter writer(options);
    const bool written = writer.write(*this, path, pictureFormat);
    if (format == SVG)
        forceRepaint();
    if (!written)
        qWarning() << "couldn't write" << path << writer.errorString();
    return written;
}

void PlotsView2D::sendStatus(const QString& text)
{
    emit status(text);
}

// The ratio of the screen the widget is on, so that the buffer is as sharp as the screen.
qreal PlotsView2D::screenPixelRatio() const
{
    const qreal ratio = devicePixelRatioF();
    // A ratio of zero would give a pixmap without pixels, so 1 stands in for it.
    return ratio > 0 ? ratio : 1.0;
}

void PlotsView2D::renewBuffer(const QSize& size)
{
    const qreal ratio = screenPixelRatio();
    d->buffer = QPixmap(size * ratio);
    d->buffer.setDevicePixelRatio(ratio);
    setDevicePixelRatio(ratio);
}

// Redraws the buffer when it is out of date, at the widget's size and the screen's ratio.
void PlotsView2D::ensureBuffer()
{
    if (d->bufferValid && !d->buffer.isNull())
        return;
    const qreal ratio = screenPixelRatio();
    if (d->buffer.isNull() || d->buffer.size() != size() * ratio
        || d->buffer.devicePixelRatio() != ratio)
        renewBuffer(size());
    d->buffer.fill(backgroundColor());
    drawFunctions(&d->buffer);
    d->bufferValid = true;
    // The marks follow the picture: found again whenever the curves were drawn anew.
    if (d->showPoints)
        d->points.find(model(), currentFunction(), currentViewport());
}

void PlotsView2D::paintEvent(QPaintEvent*)
{
    ensureBuffer();
    QPainter painter(this);
    painter.drawPixmap(rect(), d->buffer);
    const int w = QWidget::width();
    const int h = QWidget::height();
    if (d->showPoints)
        d->points.draw(&painter, [this](const QPointF& p) { return toWidget(p); }, palette().color(QPalette::Text));

    if (!d->readOnly && d->dragMode == NoDrag) {
        QPointF cross = d->lastMousePos;
        if (!d->mark.isNull()) {
            cross = toWidget(d->mark);
            painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Link)));
            painter.setRenderHint(QPainter::Antialiasing, true);
            QLineF line = slope(d->mark);
            line.translate(d->mark);
            const QLineF pixels = toWidget(line);
            if (!line.isNull() && std::isfinite(pixels.length())) {
                // Only the part near the widget is visible; a steep slope reaches far away.
                const QPointF centre = pixels.center();
                QPointF half = pixels.p2() - centre;
                const double length = std::hypot(half.x(), half.y());
                if (length > OverlayLimit)
                    half *= OverlayLimit / length;
                painter.drawLine(QLineF(centre - half, centre + half));
            }
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        cross = QPointF(boundOverlay(cross.x()), boundOverlay(cross.y()));
        painter.setPen(QPen(QColor(192, 0, 0, 255)));
        painter.drawLine(QPointF(0, cross.y()), QPointF(w, cross.y()));
        painter.drawLine(QPointF(cross.x(), 0), QPointF(cross.x(), h));
    } else if (!d->readOnly && d->dragMode == Selecting) {
        const QPalette palette;
        QColor fill = palette.color(QPalette::Current, QPalette::Highlight);
        fill.setAlpha(144);
        painter.setPen(QPen(palette.color(QPalette::Current, QPalette::HighlightedText)));
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.drawRect(QRect(d->pressPos, d->dragPos));
    }

    if (d->framed) {
        painter.setPen(QPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, w - 2, h - 2));
    }
}

void PlotsView2D::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    if (d->buffer.isNull() || d->buffer.size() != size * screenPixelRatio()) {
        renewBuffer(size);
        d->bufferValid = false;
        setPaintedSize(size);
    }
}

void PlotsView2D::mousePressEvent(QMouseEvent* event)
{
    if (d->readOnly || (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton))
        return;
    d->pressPos = d->dragPos = event->pos();
    d->pressViewportPos = toViewport(event->pos());
    setCursor(Qt::PointingHandCursor);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->button() == Qt::MiddleButton || (modifiers & Qt::ControlModifier))
        d->dragMode = Panning;
    else if (d->leftButtonPans && !(modifiers & Qt::ShiftModifier))
        d->dragMode = Panning;
    else
        d->dragMode = Selecting;
}

void PlotsView2D::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    d->lastMousePos = pos;
    const QPair<QPointF, QString> image = calcImage(fromWidget(pos));
    d->mark = image.first;

    if (!d->readOnly && d->dragMode == Panning && toViewport(pos) != d->pressViewportPos) {
        moveViewport(pos - d->pressPos);
        d->pressPos = pos;
    } else if (event->buttons() & Qt::LeftButton) {
        d->dragPos = pos;
    } else if (event->buttons() == Qt::NoButton) {
        // Near a mark the trace snaps to it and the status tells its coordinates.
        const int mark = d->showPoints ? d->points.markAt(pos, [this](const QPointF& p) { return toWidget(p); }, SnapRadius) : -1;
        d->points.setHovered(mark);
        if (mark >= 0) {
            d->mark = d->points.points().at(mark).position;
            sendStatus(PointMarks::label(d->points.points().at(mark)));
        } else if (!image.second.isEmpty()) {
            sendStatus(image.second);
        } else {
            d->mark = fromWidget(pos);
            sendStatus(QCoreApplication::translate("QCoreApplication", "x=%1 y=%2")
                           .arg(d->mark.x()).arg(d->mark.y()));
        }
    }
    repaint();
}

// Ends a drag; a selection of more than 20 pixels each way, dragged in any direction, becomes
// the viewport.
void PlotsView2D::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(d->readOnly ? Qt::ArrowCursor : Qt::CrossCursor);
    // A click on a mark keeps its label, or lets it go.
    const int mark = d->showPoints && !d->readOnly && (event->pos() - d->pressPos).manhattanLength() <= 3
        ? d->points.markAt(event->pos(), [this](const QPointF& p) { return toWidget(p); }, SnapRadius) : -1;
    if (mark >= 0) {
        d->points.toggleKept(mark);
        d->dragMode = NoDrag;
    }
    if (!d->readOnly && d->dragMode == Selecting) {
        const QPoint pos = event->pos();
        if (std::abs(pos.x() - d->pressPos.x()) <= 20 || std::abs(pos.y() - d->pressPos.y()) <= 20) {
            sendStatus(QCoreApplication::translate("QCoreApplication",
                                                   "Selected viewport too small"));
        } else {
            const QPointF a = fromWidget(d->pressPos);
            const QPointF b = fromWidget(pos);
            QRectF rect;
            rect.setCoords(std::min(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.x(), b.x()),
                           std::min(a.y(), b.y()));
            Plotter2D::setViewport(rect, true);
        }
    }
    d->dragMode = NoDrag;
    repaint();
}

void PlotsView2D::setWheelZoomStep(double step)
{
    if (std::isfinite(step))
        d->wheelZoomStep = qBound(0.001, step, 0.5);
}

// Zooms about the pointer by the wheel step per notch; a burst of notches is held to a positive
// factor.
void PlotsView2D::wheelEvent(QWheelEvent* event)
{
    // Under one notch (a fine-grained wheel or a touchpad) the factor is 1: the viewport stays,
    // and the view announces it as for any zoom.
    const int steps = event->angleDelta().y() / 120;
    const double factor = qBound(MinWheelFactor, 1.0 - d->wheelZoomStep * steps, MaxWheelFactor);
    scaleViewport(factor, event->position().toPoint(), true);
}

void PlotsView2D::keyPressEvent(QKeyEvent* event)
{
    const QRectF vp = currentViewport();
    // Step sizes come from the viewport in effect, but the shift is applied to lastUserViewport().
    // A width of 24 moves by 2 for each press.
    const double w = vp.width() / 12;
    const double h = vp.height() / 10;
    switch (event->key()) {
    case Qt::Key_Plus:
        // Calls the virtual slot, so a subclass that overrides zooming is also reached from the
        // keyboard.
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    case Qt::Key_Left:
        Plotter2D::setViewport(lastUserViewport().translated(-w, 0), true);
        break;
    case Qt::Key_Right:
        Plotter2D::setViewport(lastUserViewport().translated(w, 0), true);
        break;
    case Qt::Key_Up:
        Plotter2D::setViewport(lastUserViewport().translated(0, h), true);
        break;
    case Qt::Key_Down:
        Plotter2D::setViewport(lastUserViewport().translated(0, -h), true);
        break;
    default:
        break;
    }
}

} // namespace Zorvan
