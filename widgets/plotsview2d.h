// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTSVIEW2D_H
#define ZORVAN_PLOTSVIEW2D_H

#include <ZorvanPlot/plotter2d.h>
#include <ZorvanPlot/pointsofinterest.h>
#include <ZorvanWidgets/zorvanwidgetsexport.h>

#include <QItemSelectionModel>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace Zorvan {

class PlotsView2DPrivate;

/**
 * The interactive 2D plot: zooms with the wheel, the keys and a rubber band, pans with a drag,
 * reports the pointer and the viewport, and saves or copies its picture.
 *
 * The view owns none of the models it is given (see Plotter2D::setModel() and
 * setSelectionModel()); either may be destroyed first. Like every widget, use it from the
 * GUI thread only. Bad input is ignored: an unusable viewport or wheel step leaves the view as
 * it was, and a picture that cannot be written returns false and keeps any file already there.
 */
class ZORVANWIDGETS_EXPORT PlotsView2D : public QWidget, public Plotter2D
{
    Q_OBJECT
    Q_PROPERTY(bool showGrid READ showGrid WRITE setShowGrid DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(bool autoGridStyle READ autoGridStyle WRITE setAutoGridStyle DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(bool leftButtonPans READ leftButtonPans WRITE setLeftButtonPans DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(double wheelZoomStep READ wheelZoomStep WRITE setWheelZoomStep DESIGNABLE true SCRIPTABLE true STORED true)
public:
    /// The formats of toImage().
    enum Format : int {
        PNG = 0, //!< A PNG at the screen's density.
        SVG = 1  //!< An SVG drawing.
    };

    /// A view of the viewport (-10, 10) to (10, -10), with the colours of its palette.
    explicit PlotsView2D(QWidget* parent = nullptr);
    ~PlotsView2D() override;

    /// A small size: the view expands into the room it is given.
    QSize sizeHint() const override;

    /// Reports the new viewport through status() and viewportChanged(const QRectF&).
    void viewportChanged() override;
    /// The current row of the selection model; -1 without a model or a selection model.
    int currentFunction() const override;

    /// Follows the current index of `model` (not owned; null for none) as the current curve.
    void setSelectionModel(QItemSelectionModel* model);
    /// The viewport last asked for, before it was fitted to the widget's shape.
    QRectF definedViewport() const;
    /// Writes the picture to `path` at the widget's size, a PNG at the screen's density. False,
    /// with a warning, when the file cannot be written or the format is unknown; a file already
    /// there is then kept.
    bool toImage(const QString& path, Format format);

    /// With the option on, a left drag pans and a Shift+left drag selects the rectangle to zoom
    /// to; off (the default), a left drag selects and a Ctrl+left drag pans.
    bool leftButtonPans() const;
    /// Sets whether a left drag pans; see leftButtonPans().
    void setLeftButtonPans(bool pans);
    /// The part of the viewport one wheel notch zooms by, 0.03 unless set.
    double wheelZoomStep() const;
    /// Sets the wheel's zoom step, kept between 0.001 and 0.5; a step that is not finite is
    /// ignored.
    void setWheelZoomStep(double step);
    /// With the option on (off by default), the current plane curve shows its roots, extrema and
    /// crossings with the other visible curves as marks; hovering one shows its coordinates,
    /// a click keeps its label, and the trace snaps to a mark a few pixels away.
    bool showPointsOfInterest() const;
    /// Turns the marks on or off; see showPointsOfInterest().
    void setShowPointsOfInterest(bool show);
    /// The marks shown now, as the last picture found them; none while the option is off.
    QVector<PointOfInterest> pointsOfInterest() const;
    /// The text of the mark at index `mark` of pointsOfInterest(), its kind and coordinates as
    /// "root (2, 0)", translated; empty for an index out of range.
    QString pointOfInterestLabel(int mark) const;

public Q_SLOTS:
    /// Marks the picture out of date and repaints at once.
    void forceRepaint() override;
    /// Back to the viewport (-10, 10) to (10, -10).
    void resetViewport();
    /// Whether a black frame is drawn round the plot.
    bool isFramed() const;
    /// Sets whether a black frame is drawn round the plot, from the next repaint.
    void setFramed(bool fr);
    /// Whether the view ignores the mouse and shows no cross-hair.
    bool isReadOnly() const;
    /// Sets whether the view ignores the mouse and shows no cross-hair.
    void setReadOnly(bool ro);
    /// Copies the picture to the clipboard as an image.
    void snapshotToClipboard();
    /// Plotter2D::setXAxisLabel() as a slot.
    void setXAxisLabel(const QString& label);
    /// Plotter2D::setYAxisLabel() as a slot.
    void setYAxisLabel(const QString& label);
    /// Plotter2D::setGridColor() as a slot.
    void setGridColor(const QColor& color);
    /// The axes whose tick labels are shown (Plotter2D::setShowTickLabels()).
    void setTicksShown(QFlags<Qt::Orientation> o);
    /// The main axes that are drawn (Plotter2D::setShowAxes()).
    void setAxesShown(QFlags<Qt::Orientation> o);
    /// Zooms in about the centre and repaints.
    virtual void zoomIn();
    /// Zooms out about the centre and repaints.
    virtual void zoomOut();
    /// Does nothing: the view follows the model's signals by itself.
    void modelChanged() override;

Q_SIGNALS:
    /// A line for a status bar: the pointer's position or the current curve's point under it,
    /// the new viewport, or why a selection was refused. Translated.
    void status(const QString& msg);
    /// The viewport asked for has changed to `viewport` (see definedViewport()).
    void viewportChanged(const QRectF& viewport);
    /// The grid was shown or hidden.
    void showGridChanged() override;

protected:
    /// Draws the buffered picture, then the cross-hair and slope at the pointer, or the rubber
    /// band while selecting.
    void paintEvent(QPaintEvent* event) override;
    /// Follows the new size: the picture is drawn again for it.
    void resizeEvent(QResizeEvent* event) override;
    /// Starts a pan (middle button, Ctrl+left, or left with leftButtonPans()) or a selection.
    void mousePressEvent(QMouseEvent* event) override;
    /// Pans, stretches the selection, or reports the point or mark under the pointer through
    /// status().
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Ends a drag; a selection of more than 20 pixels each way becomes the viewport, and a click
    /// on a mark keeps its label or lets it go.
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Zooms about the pointer by wheelZoomStep() per notch.
    void wheelEvent(QWheelEvent* event) override;
    /// Plus and minus zoom; the arrow keys move the view by a twelfth of its width or a tenth
    /// of its height.
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void changeViewport(const QRectF& vp);

private:
    void sendStatus(const QString& text);
    qreal screenPixelRatio() const;
    void renewBuffer(const QSize& size);
    void ensureBuffer();

    std::unique_ptr<PlotsView2DPrivate> d;
};

} // namespace Zorvan

#endif
