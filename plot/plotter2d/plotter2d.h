// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTTER2D_H
#define ZORVAN_PLOTTER2D_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QColor>
#include <QFlags>
#include <QHash>
#include <QLineF>
#include <QPair>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QFontMetrics;
class QRect;
class QAbstractItemModel;
class QModelIndex;
class QPaintDevice;
class QPainter;
class QPoint;
class QSize;

namespace Zorvan {

class PlotItem;
// Fields can be added to this type without changing the size of the exported class, which holds
// only a pointer to it.
class Plotter2DPrivate;

/**
 * Draws the plane plots of a model, with grid, axes and tick labels, on any paint device.
 *
 * A widget (or an off-screen writer) derives from it, reports its painting size with
 * setPaintedSize() and implements the pure hooks, which the plotter calls to ask for a repaint
 * and to report changes. The plotter does not own the model it follows; the model may be
 * destroyed first, and the plotter then holds none. Use it from the thread that owns the model,
 * the GUI thread in a program with windows.
 * Bad input is ignored rather than fatal: a viewport without a usable extent leaves the view as it
 * was, rows outside the model are skipped, and a curve width that is not positive means "choose".
 */
class ZORVANPLOT_EXPORT Plotter2D
{
public:
    /// A plotter drawing at `size` logical pixels, with no model yet.
    explicit Plotter2D(const QSizeF& size);
    // A memberwise copy would share `d`, whose `q` points back to a single plotter.
    Plotter2D(const Plotter2D&) = delete;
    Plotter2D& operator=(const Plotter2D&) = delete;
    virtual ~Plotter2D();

    /// Called whenever the picture must be drawn again; a widget schedules an update.
    virtual void forceRepaint() = 0;
    /// Called after the viewport has changed, by setViewport() and everything built on it.
    virtual void viewportChanged() = 0;
    /// The model row of the current curve, drawn thicker and followed by the pointer; -1 for none.
    virtual int currentFunction() const = 0;
    /// A hook for the host's reaction to a new model; the plotter itself never calls it.
    virtual void modelChanged() = 0;
    /// Called when setShowGrid() has really changed the flag.
    virtual void showGridChanged() = 0;

    /// Follows `model` (not owned; null for none): its data changes and insertions resample those
    /// rows, removals repaint. Setting the model already held does nothing.
    void setModel(QAbstractItemModel* model);
    /// The model followed, or null.
    QAbstractItemModel* model() const;
    /// Resamples the visible plane curves of the top-level rows `start` to `end` for the current
    /// viewport, then repaints. Rows outside the model, and a valid `parent`, are skipped.
    void updateFunctions(const QModelIndex& parent, int start, int end);

    /// Shows `vp` in world coordinates, top at the larger y and a negative height, as
    /// QRectF(-10, 10, 20, -20); it is normalised for the painted size and, when kept, the aspect
    /// ratio. Calls viewportChanged(); resamples and repaints when `repaint`. A rectangle that
    /// acceptsViewport() refuses is ignored.
    void setViewport(const QRectF& vp, bool repaint = true);
    /// Whether setViewport() takes `vp`: finite, with an extent whose scales stay finite.
    static bool acceptsViewport(const QRectF& vp);
    /// The viewport shown, after normalisation; same as currentViewport().
    QRectF lastViewport() const;
    /// The viewport shown, after normalisation, in the form setViewport() takes.
    QRectF currentViewport() const;

    /// The viewport that shows the visible curves as sampled now: for a curve y = F(x) the
    /// horizontal range stays and the vertical one is fitted; a curve of any other kind (polar,
    /// parametric, implicit) is fitted both ways. Ranges are robust, so the spikes of poles do
    /// not flatten the rest; a null rectangle when no curve has a finite point.
    QRectF fittedViewport() const;
    /// Shows fittedViewport(), when there is one; true when the viewport changed. Unless
    /// `equalScales`, the scales are made independent when a visible curve is a graph y = F(x),
    /// which then fills the height; curves of other kinds alone keep their shape.
    bool fitViewport(bool equalScales = false, bool repaint = true);

    /// Whether both axes keep one scale, growing the viewport about its centre; repaints.
    void setKeepAspectRatio(bool keep);
    /// Whether both axes keep one scale (the default).
    bool keepAspectRatio() const;

    /// Zooms in about the centre of the picture.
    void zoomIn(bool repaint = true);
    /// Zooms out about the centre of the picture.
    void zoomOut(bool repaint = true);
    /// Moves the world with a drag of `delta` pixels.
    void moveViewport(const QPoint& delta);

    /// Whether the grid is drawn (the default).
    bool showGrid() const;
    /// Shows or hides the grid; calls showGridChanged() only when the flag really changes.
    void setShowGrid(bool show);
    /// Whether the minor grid lines between the main ones are drawn.
    bool showMinorGrid() const;
    /// Shows or hides the minor grid lines.
    void setShowMinorGrid(bool show);
    /// The colour of the grid lines.
    QColor gridColor() const;
    /// Sets the colour of the grid lines.
    void setGridColor(const QColor& color);
    /// The colour behind the plots (white by default).
    QColor backgroundColor() const;
    /// Sets the colour behind the plots; labels and axes follow its lightness.
    void setBackgroundColor(const QColor& color);
    /// Whether the grid follows the current curve: circles for polar curves, squares otherwise.
    bool autoGridStyle() const;
    /// Chooses between the automatic grid style and the one of setGridStyleHint().
    void setAutoGridStyle(bool autoStyle);
    /// The grid style used while the automatic style is off.
    void setGridStyleHint(GridStyle style);
    /// How tick labels are written: plain numbers or multiples of pi.
    ScaleMode scaleMode() const;
    /// Sets how tick labels are written.
    void setScaleMode(ScaleMode mode);
    /// The unit of the angle labels of the circle grid.
    AngleMode angleMode() const;
    /// Sets the unit of the angle labels of the circle grid.
    void setAngleMode(AngleMode mode);
    /// The axes whose tick labels are shown.
    QFlags<Qt::Orientation> ticksShown() const;
    /// The axes that carry tick marks.
    void setShowTicks(QFlags<Qt::Orientation> orientations);
    /// The axes whose tick labels are shown.
    void setShowTickLabels(QFlags<Qt::Orientation> orientations);
    /// Whether minor tick marks are drawn between the labelled ones.
    bool minorTicksShown() const;
    /// Shows or hides the minor tick marks.
    void setShowMinorTicks(bool show);
    /// The main axes that are drawn.
    void setShowAxes(QFlags<Qt::Orientation> orientations);
    /// Whether the polar axis is drawn on the circle grid.
    void setShowPolarAxis(bool show);
    /// Whether the circle grid carries angle labels.
    void setShowPolarAngles(bool show);
    /// The stroke width of the curves in pixels, the current one a pixel wider; 0 (the default)
    /// chooses one by the device's density.
    double curveWidth() const;
    /// Sets the stroke width of the curves; a width that is not finite and positive means 0.
    void setCurveWidth(double width);
    /// The name written at the end of the horizontal axis ("x" by default).
    void setXAxisLabel(const QString& label);
    /// The name written at the end of the vertical axis ("y" by default).
    void setYAxisLabel(const QString& label);

protected:
    /// Draws grid, axes and labels on `device`; inside drawFunctions() the painter already open
    /// there is reused (see activePainter()).
    virtual void drawGrid(QPaintDevice* device);
    /// Draws the grid, then every visible plane curve in its colour, the current one thicker.
    virtual void drawFunctions(QPaintDevice* device);
    /// The painter drawFunctions() has open on a document device (SVG, PDF) while it calls
    /// drawGrid(); null otherwise, when an override of drawGrid() opens its own. Not owned.
    QPainter* activePainter() const;

    /// The viewport last asked for, before normalisation.
    QRectF lastUserViewport() const;
    /// Recomputes the scales for the painted size; resamples and repaints when `repaint`.
    void updateScale(bool repaint);
    /// The rectangle to show for `uvp`: with the aspect ratio kept, the scales are made equal (the
    /// smaller magnitude wins) and the rectangle grows about its centre, world y upwards.
    QRectF normalizeUserViewport(const QRectF& uvp);
    /// Sets the size of the picture in logical pixels, then resamples and repaints.
    void setPaintedSize(const QSize& size);
    /// Records the device pixel ratio; pixel conversions stay in logical pixels whatever it is.
    void setDevicePixelRatio(double ratio);
    /// Scales the viewport by `factor`, keeping the world point under the pixel `center` in
    /// place. A factor that is not finite and positive is ignored.
    void scaleViewport(double factor, const QPoint& center, bool repaint = true);

    /// The pixel of the world point `p`.
    QPointF toWidget(const QPointF& p) const;
    /// The world line `line` in pixels.
    QLineF toWidget(const QLineF& line) const;
    /// The world point under the pixel `p`; the viewport's corner while there is no scale yet.
    QPointF fromWidget(const QPoint& p) const;
    /// The world displacement of a move by `delta` pixels; 0 while there is no scale yet.
    QPointF toViewport(const QPoint& delta) const;

    /// The current curve's point for the pointer at the world point `p` and its caption;
    /// ((0, 0), "") without a visible current curve.
    QPair<QPointF, QString> calcImage(const QPointF& p) const;
    /// The slope indicator of the current curve at `p`, centred on the origin: the curve's own
    /// tangent, or a numerical estimate; a null line without a visible current curve.
    QLineF slope(const QPointF& p) const;

private:
    // One axis of the grid: lines at multiples of `step` from index `first` to `last`, the minor
    // lines (a `subdivisions`-th of the step, when shown) from `minorFirst` to `minorLast`, and a
    // tick label on every `labelEvery`-th line. Far from zero the labels give the offset from
    // the line `baseIndex`, whose value is written once at the axis' end; `exponents` writes
    // them as 5e-3 rather than 0.005. Labelled lines are `labelPhase` lines past a multiple of
    // `labelEvery`.
    struct GridAxis
    {
        double step = 1;
        int first = 0;
        int last = 0;
        int minorFirst = 0;
        int minorLast = 0;
        int labelEvery = 1;
        int labelPhase = 0;
        qint64 baseIndex = 0;
        bool exponents = false;
    };
    struct GridInfo
    {
        GridAxis x;
        GridAxis y;
        // The step of the circle grid, and of both axes where their scales are equal.
        double step;
        double xMin;
        double yMin;
        double xMax;
        double yMax;
        int subdivisions;
    };

    // Draws the picture at the painted size.
    friend class PictureWriter;

    PlotItem* itemAt(int row) const;
    int width() const;
    int height() const;
    bool minorShown() const;

    GridInfo getGridInfo(GridStyle style, const QFontMetrics& labelMetrics) const;
    int labelEvery(const GridAxis& axis, CartesianAxis which, const QFontMetrics& fm) const;
    QString tickLabel(const GridAxis& axis, int index) const;
    QColor inkColor() const;
    QColor axisColor() const;
    void drawAxes(QPainter* painter, GridStyle style) const;
    void drawSquares(QPainter* painter, const GridInfo& info, GridStyle style) const;
    void drawCircles(QPainter* painter, const GridInfo& info) const;
    void drawMainAxes(QPainter* painter) const;
    void drawLargeCircle(QPainter* painter, const QRectF& rect) const;
    QVector<QPair<QPointF, QString>> cornerValues(const QFontMetrics& fm) const;
    QVector<QRect> occupiedRects(const QFontMetrics& fm, bool withReserved = true) const;
    QPointF axisNamePosition(const QFontMetrics& fm, CartesianAxis axis) const;
    void drawGridTickLabels(QPainter* painter, const GridInfo& info, GridStyle style) const;
    void drawCartesianTickLabels(QPainter* painter, const GridInfo& info, CartesianAxis axis,
                                 QVector<QRect>* taken) const;
    struct TickLabel;
    QVector<TickLabel> layoutTickLabels(const QFontMetrics& fm, const GridInfo& info,
                                        CartesianAxis axis, QVector<QRect>* taken) const;
    QVector<TickLabel> placeTickLabels(const QFontMetrics& fm, const GridAxis& a, CartesianAxis axis,
                                       QVector<QRect>* taken, bool* crowded, int lane = 0,
                                       QHash<QString, QPair<int, QRect>>* measured = nullptr) const;
    void chooseLabelBase(GridAxis& axis, double low, double high) const;
    QString baseLabel(const GridAxis& axis) const;
    GridStyle gridStyle() const;
    QVector<QRect> drawnTextRects(QPaintDevice* device) const;
    QVector<QLineF> axisLines() const;
    void drawPolarTickLabels(QPainter* painter, const GridInfo& info) const;
    QString computeAngleLabelByFrac(unsigned int n, unsigned int denominator) const;
    QString computeAngleLabelByStep(unsigned int k, unsigned int step) const;
    QColor computeSubGridColor() const;
    void drawCurve(QPainter* painter, const QVector<QPointF>& points, QVector<int> jumps,
                   const QSizeF& deviceSize) const;

    Plotter2DPrivate* d;
};

} // namespace Zorvan

#endif
