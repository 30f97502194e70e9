// SPDX-License-Identifier: MIT
#include "plotsview3des.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QOpenGLContext>
#include <QPointer>
#include <QWheelEvent>

namespace Zorvan {

class PlotsView3DESPrivate
{
public:
    QPointer<QItemSelectionModel> selection; // kept for the host, not owned
    Qt::MouseButtons buttons = Qt::NoButton;
    QPointF lastPosition{-1, -1};
};

PlotsView3DES::PlotsView3DES(QWidget* parent)
    : QOpenGLWidget(parent)
    , Plotter3DES(nullptr)
    , d(new PlotsView3DESPrivate)
{
    setFocusPolicy(Qt::ClickFocus);
}

// The plotter part goes first, with the context current so that its GL objects go with it.
PlotsView3DES::~PlotsView3DES()
{
    if (QOpenGLContext* gl = context()) {
        disconnect(gl, nullptr, this, nullptr);
        makeCurrent();
    }
}

int PlotsView3DES::currentPlot() const
{
    return -1;
}

// The plotter follows the model's signals itself (and has read its rows): only a repaint is due.
void PlotsView3DES::modelChanged()
{
    update();
}

void PlotsView3DES::renderGL()
{
    update();
}

// The frame as shown, or drawn offscreen at the picture size when one is set.
QImage PlotsView3DES::grabImage()
{
    const QSize size = pictureSize();
    if (size.isEmpty())
        return grabFramebuffer();
    if (!isValid())
        grabFramebuffer(); // makes the context of a view not shown yet
    if (!isValid())
        return QImage();
    makeCurrent();
    const QImage image = drawImage(size);
    doneCurrent();
    return image;
}

// Kept for the host; the view draws every visible plot whatever is selected.
void PlotsView3DES::setSelectionModel(QItemSelectionModel* model)
{
    d->selection = model;
}

// A view moved into another window gets a new context: the old one's objects go with it.
void PlotsView3DES::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this]() {
        makeCurrent();
        releaseGL();
        doneCurrent();
    });
    initGL();
}

void PlotsView3DES::resizeGL(int width, int height)
{
    setViewport(QRectF(0, 0, width, height));
}

void PlotsView3DES::paintGL()
{
    drawPlots();
}

// The slots re-read rows, for a host that forwards the signals of another model (a proxy's
// source, say); the view's own model reaches the plotter without them.
void PlotsView3DES::updateFuncs(const QModelIndex& indexf, const QModelIndex& indext)
{
    updatePlots(QModelIndex(), indexf.row(), indext.row());
}

void PlotsView3DES::addFuncs(const QModelIndex& index, int start, int end)
{
    updatePlots(index, start, end);
}

void PlotsView3DES::removeFuncs(const QModelIndex& index, int start, int end)
{
    updatePlots(index, start, end);
    update();
}

// A press on an arrow head fixes the rotation to that axis, or releases an axis already fixed;
// a press elsewhere changes nothing.
void PlotsView3DES::mousePressEvent(QMouseEvent* event)
{
    d->buttons = event->buttons();
    d->lastPosition = QPointF(event->pos());

    CartesianAxis axis = AxisNone;
    if (context() && isValid()) {
        makeCurrent();
        const qreal ratio = devicePixelRatioF();
        glViewport(0, 0, int(width() * ratio), int(height() * ratio));
        axis = selectAxisArrow(event->pos().x(), event->pos().y());
        doneCurrent();
    }
    showAxisArrowHint(axis);

    if (isRotationFixed()) {
        if (axis != AxisNone) {
            fixRotation(QVector3D(0, 0, 0));
            hideAxisHint();
        }
        return;
    }
    switch (axis) {
    case AxisX:
        fixRotation(QVector3D(1, 0, 0));
        break;
    case AxisY:
        fixRotation(QVector3D(0, 1, 0));
        break;
    case AxisZ:
        fixRotation(QVector3D(0, 0, 1));
        break;
    default:
        break;
    }
}

void PlotsView3DES::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->localPos();
    if (d->buttons & Qt::LeftButton)
        rotate(int(d->lastPosition.x() - position.x()), int(d->lastPosition.y() - position.y()));
    d->lastPosition = position;
}

void PlotsView3DES::wheelEvent(QWheelEvent* event)
{
    const float delta = float(event->angleDelta().y());
    scale(1.f - delta / 1000.f);
}

void PlotsView3DES::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_S:
        scale(1.1);
        break;
    case Qt::Key_W:
        scale(0.9);
        break;
    case Qt::Key_Left:
        rotate(-10, 0);
        break;
    case Qt::Key_Up:
        rotate(0, -10);
        break;
    case Qt::Key_Right:
        rotate(10, 0);
        break;
    case Qt::Key_Down:
        rotate(0, 10);
        break;
    default:
        break;
    }
}

} // namespace Zorvan
