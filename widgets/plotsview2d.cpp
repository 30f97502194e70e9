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

double boundOverlay(double v)
{
    return std::isnan(v) ? -OverlayLimit : qBound(-OverlayLimit, v, OverlayLimit);
}

} // namespace

PlotsView2D::PlotsView2D(QWidget* parent)
    : QWidget(parent)
    , Plotter2D(QSizeF(size()))
    , m_bufferValid(false)
    , m_mark(0, 0)
    , m_lastMousePos(0, 0)
    , m_dragMode(NoDrag)
    , m_pressPos(0, 0)
    , m_dragPos(0, 0)
    , m_pressViewportPos(0, 0)
    , m_defaultViewport(QPointF(-10, 10), QSizeF(20, -20))
    , m_framed(false)
    , m_readOnly(false)
    , m_selection(nullptr)
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_MouseTracking, !m_readOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(128, 128);
    Plotter2D::setViewport(m_defaultViewport, true);
    setBackgroundColor(palette().color(QPalette::Base));
    Plotter2D::setGridColor(palette().color(QPalette::Midlight));
    setAutoFillBackground(false);
    m_points = std::make_unique<PointMarks>();
}

PlotsView2D::~PlotsView2D() = default;

void PlotsView2D::setShowPointsOfInterest(bool show)
{
    if (show == m_showPoints)
        return;
    m_showPoints = show;
    m_points->clear();
    forceRepaint();
}

QVector<PointOfInterest> PlotsView2D::pointsOfInterest() const
{
    return m_points->points();
}

QString PlotsView2D::pointOfInterestLabel(int mark) const
{
    const QVector<PointOfInterest>& points = m_points->points();
    return mark >= 0 && mark < points.size() ? PointMarks::label(points.at(mark)) : QString();
}

QSize PlotsView2D::sizeHint() const
{
    return QSize(100, 100);
}

// Marks the picture out of date and repaints at once.
void PlotsView2D::forceRepaint()
{
    m_bufferValid = false;
    repaint();
}

void PlotsView2D::viewportChanged()
{
    const QRectF vp = currentViewport();
    sendStatus(QStringLiteral("(%1, %2)-(%3, %4)")
                   .arg(vp.left()).arg(vp.top()).arg(vp.right()).arg(vp.bottom()));
    emit viewportChanged(lastUserViewport());
}

// The selection model's current row; -1 without a model or a selection model.
int PlotsView2D::currentFunction() const
{
    if (!model() || !m_selection)
        return -1;
    return m_selection->currentIndex().row();
}

void PlotsView2D::modelChanged()
{
}

// Follows the current index of `selection`, which is not owned.
void PlotsView2D::setSelectionModel(QItemSelectionModel* selection)
{
    if (m_selection)
        disconnect(m_selection, &QItemSelectionModel::currentChanged, this,
                   &PlotsView2D::forceRepaint);
    m_selection = selection;
    if (m_selection)
        connect(m_selection, &QItemSelectionModel::currentChanged, this,
                &PlotsView2D::forceRepaint);
}

QRectF PlotsView2D::definedViewport() const
{
    return lastUserViewport();
}

void PlotsView2D::resetViewport()
{
    Plotter2D::setViewport(m_defaultViewport, true);
}

void PlotsView2D::changeViewport(const QRectF& vp)
{
    Plotter2D::setViewport(vp, true);
}

void PlotsView2D::setReadOnly(bool ro)
{
    m_readOnly = ro;
    setCursor(ro ? Qt::ArrowCursor : Qt::CrossCursor);
    setAttribute(Qt::WA_MouseTracking, !ro);
}

void PlotsView2D::setXAxisLabel(const QString& label)
{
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
    QGuiApplication::clipboard()->setImage(m_buffer.toImage(), QClipboard::Clipboard);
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
    return ratio > 0 ? ratio : 1.0;
}

void PlotsView2D::renewBuffer(const QSize& size)
{
    const qreal ratio = screenPixelRatio();
    m_buffer = QPixmap(size * ratio);
    m_buffer.setDevicePixelRatio(ratio);
    setDevicePixelRatio(ratio);
}

// Redraws the buffer when it is out of date, at the widget's size and the screen's ratio.
void PlotsView2D::ensureBuffer()
{
    if (m_bufferValid && !m_buffer.isNull())
        return;
    const qreal ratio = screenPixelRatio();
    if (m_buffer.isNull() || m_buffer.size() != size() * ratio
        || m_buffer.devicePixelRatio() != ratio)
        renewBuffer(size());
    m_buffer.fill(backgroundColor());
    drawFunctions(&m_buffer);
    m_bufferValid = true;
    // The marks follow the picture: found again whenever the curves were drawn anew.
    if (m_showPoints)
        m_points->find(model(), currentFunction(), currentViewport());
}

void PlotsView2D::paintEvent(QPaintEvent*)
{
    ensureBuffer();
    QPainter painter(this);
    painter.drawPixmap(rect(), m_buffer);
    const int w = QWidget::width();
    const int h = QWidget::height();
    if (m_showPoints)
        m_points->draw(&painter, [this](const QPointF& p) { return toWidget(p); }, palette().color(QPalette::Text));

    if (!m_readOnly && m_dragMode == NoDrag) {
        QPointF cross = m_lastMousePos;
        if (!m_mark.isNull()) {
            cross = toWidget(m_mark);
            painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Link)));
            painter.setRenderHint(QPainter::Antialiasing, true);
            QLineF line = slope(m_mark);
            line.translate(m_mark);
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
    } else if (!m_readOnly && m_dragMode == Selecting) {
        const QPalette palette;
        QColor fill = palette.color(QPalette::Current, QPalette::Highlight);
        fill.setAlpha(144);
        painter.setPen(QPen(palette.color(QPalette::Current, QPalette::HighlightedText)));
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.drawRect(QRect(m_pressPos, m_dragPos));
    }

    if (m_framed) {
        painter.setPen(QPen(Qt::black));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, w - 2, h - 2));
    }
}

void PlotsView2D::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    if (m_buffer.isNull() || m_buffer.size() != size * screenPixelRatio()) {
        renewBuffer(size);
        m_bufferValid = false;
        setPaintedSize(size);
    }
}

void PlotsView2D::mousePressEvent(QMouseEvent* event)
{
    if (m_readOnly || (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton))
        return;
    m_pressPos = m_dragPos = event->pos();
    m_pressViewportPos = toViewport(event->pos());
    setCursor(Qt::PointingHandCursor);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->button() == Qt::MiddleButton || (modifiers & Qt::ControlModifier))
        m_dragMode = Panning;
    else if (m_leftButtonPans && !(modifiers & Qt::ShiftModifier))
        m_dragMode = Panning;
    else
        m_dragMode = Selecting;
}

void PlotsView2D::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    m_lastMousePos = pos;
    const QPair<QPointF, QString> image = calcImage(fromWidget(pos));
    m_mark = image.first;

    if (!m_readOnly && m_dragMode == Panning && toViewport(pos) != m_pressViewportPos) {
        moveViewport(pos - m_pressPos);
        m_pressPos = pos;
    } else if (event->buttons() & Qt::LeftButton) {
        m_dragPos = pos;
    } else if (event->buttons() == Qt::NoButton) {
        // Near a mark the trace snaps to it and the status tells its coordinates.
        const int mark = m_showPoints ? m_points->markAt(pos, [this](const QPointF& p) { return toWidget(p); }, SnapRadius) : -1;
        m_points->setHovered(mark);
        if (mark >= 0) {
            m_mark = m_points->points().at(mark).position;
            sendStatus(PointMarks::label(m_points->points().at(mark)));
        } else if (!image.second.isEmpty()) {
            sendStatus(image.second);
        } else {
            m_mark = fromWidget(pos);
            sendStatus(QCoreApplication::translate("QCoreApplication", "x=%1 y=%2")
                           .arg(m_mark.x()).arg(m_mark.y()));
        }
    }
    repaint();
}

// Ends a drag; a selection of more than 20 pixels each way, dragged in any direction, becomes
// the viewport.
void PlotsView2D::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(m_readOnly ? Qt::ArrowCursor : Qt::CrossCursor);
    // A click on a mark keeps its label, or lets it go.
    const int mark = m_showPoints && !m_readOnly && (event->pos() - m_pressPos).manhattanLength() <= 3
        ? m_points->markAt(event->pos(), [this](const QPointF& p) { return toWidget(p); }, SnapRadius) : -1;
    if (mark >= 0) {
        m_points->toggleKept(mark);
        m_dragMode = NoDrag;
    }
    if (!m_readOnly && m_dragMode == Selecting) {
        const QPoint pos = event->pos();
        if (std::abs(pos.x() - m_pressPos.x()) <= 20 || std::abs(pos.y() - m_pressPos.y()) <= 20) {
            sendStatus(QCoreApplication::translate("QCoreApplication",
                                                   "Selected viewport too small"));
        } else {
            const QPointF a = fromWidget(m_pressPos);
            const QPointF b = fromWidget(pos);
            QRectF rect;
            rect.setCoords(std::min(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.x(), b.x()),
                           std::min(a.y(), b.y()));
            Plotter2D::setViewport(rect, true);
        }
    }
    m_dragMode = NoDrag;
    repaint();
}

void PlotsView2D::setWheelZoomStep(double step)
{
    if (std::isfinite(step))
        m_wheelZoomStep = qBound(0.001, step, 0.5);
}

// Zooms about the pointer by the wheel step per notch; a burst of notches is held to a positive
// factor.
void PlotsView2D::wheelEvent(QWheelEvent* event)
{
    // Under one notch (a fine-grained wheel or a touchpad) the factor is 1: the viewport stays,
    // and the view announces it as for any zoom.
    const int steps = event->angleDelta().y() / 120;
    const double factor = qBound(MinWheelFactor, 1.0 - m_wheelZoomStep * steps, MaxWheelFactor);
    scaleViewport(factor, event->position().toPoint(), true);
}

void PlotsView2D::keyPressEvent(QKeyEvent* event)
{
    const QRectF vp = currentViewport();
    const double w = vp.width() / 12;
    const double h = vp.height() / 10;
    switch (event->key()) {
    case Qt::Key_Plus:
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
