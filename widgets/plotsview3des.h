// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTSVIEW3DES_H
#define ZORVAN_PLOTSVIEW3DES_H

#include <ZorvanPlot/plotter3des.h>
#include <ZorvanWidgets/zorvanwidgetsexport.h>

#include <QOpenGLWidget>
#include <QPointF>

#include <memory>

class QItemSelectionModel;

namespace Zorvan {

class PlotsView3DESPrivate;

/**
 * The interactive 3D plot: follows its model's rows, rotates with a drag about an axis picked by
 * a press on its arrow (or freely in the simple rotation mode), and zooms with the wheel and the
 * W and S keys.
 *
 * The view owns its GL objects and frees them with its context, also when it moves to another
 * window; it owns neither the item model (see Plotter3DES::setModel()) nor the selection model.
 * Like every widget, use it from the GUI thread only. Rows without a space plot are skipped.
 */
class ZORVANWIDGETS_EXPORT PlotsView3DES : public QOpenGLWidget, public Plotter3DES
{
    Q_OBJECT
public:
    /// A view without a model, in the initial camera.
    explicit PlotsView3DES(QWidget* parent = nullptr);
    /// Frees the GL objects with the view's context current.
    ~PlotsView3DES() override;

    /// Always -1: every visible plot is drawn alike.
    int currentPlot() const override;
    /// Schedules a repaint; the plotter has already read the new model's rows.
    void modelChanged() override;
    /// Schedules a repaint.
    void renderGL() override;
    /// The last rendered frame, read from the widget's framebuffer.
    QImage grabImage() override;

    /// Kept for the host (not owned); the view draws every visible plot whatever is selected.
    void setSelectionModel(QItemSelectionModel* model);

protected:
    /// Builds the GL objects in the new context, and frees them when that context goes.
    void initializeGL() override;
    /// Follows the new size of the drawing area.
    void resizeGL(int width, int height) override;
    /// Draws the frame (Plotter3DES::drawPlots()).
    void paintGL() override;

    /// A press on an arrow head fixes the rotation to that axis, or releases an axis already
    /// fixed; a press elsewhere changes nothing.
    void mousePressEvent(QMouseEvent* event) override;
    /// A drag with the left button turns the scene.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Zooms by the wheel's turn.
    void wheelEvent(QWheelEvent* event) override;
    /// W and S zoom in and out; the arrow keys turn the scene as a drag of ten pixels.
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void updateFuncs(const QModelIndex& indexf, const QModelIndex& indext);
    void addFuncs(const QModelIndex& index, int start, int end);
    void removeFuncs(const QModelIndex& index, int start, int end);

private:
    std::unique_ptr<PlotsView3DESPrivate> d;
};

} // namespace Zorvan

#endif
