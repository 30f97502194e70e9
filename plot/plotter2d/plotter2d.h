#ifndef ZORVAN_PLOTTER2D_H
#define ZORVAN_PLOTTER2D_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QColor>
#include <QFlags>
#include <QLineF>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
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
class Plotter2DPrivate;

// Draws the plane plots of a model, with grid, axes and tick labels, on any paint device. A
// widget derives from it, reports its painting size and implements the hooks.
class ZORVANPLOT_EXPORT Plotter2D
{
public:
    explicit Plotter2D(const QSizeF& size);
    Plotter2D(const Plotter2D&) = delete;
    Plotter2D& operator=(const Plotter2D&) = delete;
    virtual ~Plotter2D();

    virtual void forceRepaint() = 0;
    virtual void viewportChanged() = 0;
    virtual int currentFunction() const = 0;
    virtual void modelChanged() = 0;
    virtual void showGridChanged() = 0;

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    void updateFunctions(const QModelIndex& parent, int start, int end);

    void setViewport(const QRectF& vp, bool repaint = true);
    // Whether setViewport() takes `vp`: finite, with an extent whose scales stay finite.
    static bool acceptsViewport(const QRectF& vp);
    QRectF lastViewport() const { return viewport; }
    QRectF currentViewport() const { return viewport; }

    // The viewport that shows the visible curves as sampled now: for a curve y = F(x) the
    // horizontal range stays and the vertical one is fitted; a curve of any other kind (polar,
    // parametric, implicit) is fitted both ways. Ranges are robust, so the spikes of poles do
    // not flatten the rest; a null rectangle when no curve has a finite point.
    QRectF fittedViewport() const;
    // Shows fittedViewport(), when there is one; true when the viewport changed. Unless
    // `equalScales`, the scales are made independent when a visible curve is a graph y = F(x),
    // which then fills the height; curves of other kinds alone keep their shape.
    bool fitViewport(bool equalScales = false, bool repaint = true);

    void setKeepAspectRatio(bool keep);
    bool keepAspectRatio() const { return m_keepAspectRatio; }

    void zoomIn(bool repaint = true);
    void zoomOut(bool repaint = true);
    void moveViewport(const QPoint& delta);

    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool show);
    bool showMinorGrid() const { return m_showMinorGrid; }
    void setShowMinorGrid(bool show);
    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool autoGridStyle() const { return m_autoGridStyle; }
    void setAutoGridStyle(bool autoStyle);
    void setGridStyleHint(GridStyle style);
    ScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(ScaleMode mode);
    AngleMode angleMode() const { return m_angleMode; }
    void setAngleMode(AngleMode mode);
    QFlags<Qt::Orientation> ticksShown() const { return m_tickLabelsShown; }
    void setShowTicks(QFlags<Qt::Orientation> orientations);
    void setShowTickLabels(QFlags<Qt::Orientation> orientations);
    bool minorTicksShown() const { return m_showMinorTicks; }
    void setShowMinorTicks(bool show);
    void setShowAxes(QFlags<Qt::Orientation> orientations);
    void setShowPolarAxis(bool show);
    void setShowPolarAngles(bool show);
    // The stroke width of the curves in pixels, the current one a pixel wider; 0 (the default)
    // chooses one by the device's density.
    double curveWidth() const;
    void setCurveWidth(double width);
    void setXAxisLabel(const QString& label);
    void setYAxisLabel(const QString& label);

protected:
    virtual void drawGrid(QPaintDevice* device);
    virtual void drawFunctions(QPaintDevice* device);
    QPainter* activePainter() const;

    QRectF lastUserViewport() const { return userViewport; }
    void updateScale(bool repaint);
    QRectF normalizeUserViewport(const QRectF& uvp);
    void setPaintedSize(const QSize& size);
    void setDevicePixelRatio(double ratio);
    void scaleViewport(double factor, const QPoint& center, bool repaint = true);

    QPointF toWidget(const QPointF& p) const;
    QLineF toWidget(const QLineF& line) const;
    QPointF fromWidget(const QPoint& p) const;
    QPointF toViewport(const QPoint& delta) const;

    QPair<QPointF, QString> calcImage(const QPointF& p) const;
    QLineF slope(const QPointF& p) const;

private:
    // One axis of the grid: lines at multiples of `step` from index `first` to `last`, the minor
    // lines (a `subdivisions`-th of the step, when shown) from `minorFirst` to `minorLast`, and a
    // tick label on every `labelEvery`-th line.
    struct GridAxis
    {
        double step;
        int first;
        int last;
        int minorFirst;
        int minorLast;
        int labelEvery;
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
    int width() const { return int(paintedSize.width()); }
    int height() const { return int(paintedSize.height()); }
    bool minorShown() const { return m_showMinorGrid || m_showMinorTicks; }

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
    QVector<QRect> occupiedRects(const QFontMetrics& fm) const;
    QPointF axisNamePosition(const QFontMetrics& fm, CartesianAxis axis) const;
    void drawGridTickLabels(QPainter* painter, const GridInfo& info, GridStyle style) const;
    void drawCartesianTickLabels(QPainter* painter, const GridInfo& info, CartesianAxis axis,
                                 QVector<QRect>* taken) const;
    void drawPolarTickLabels(QPainter* painter, const GridInfo& info) const;
    QString computeAngleLabelByFrac(unsigned int n, unsigned int d) const;
    QString computeAngleLabelByStep(unsigned int k, unsigned int step) const;
    QColor computeSubGridColor() const;
    void drawCurve(QPainter* painter, const QVector<QPointF>& points, QVector<int> jumps,
                   const QSizeF& deviceSize) const;

    static const double ZoomInFactor;
    static const double ZoomOutFactor;
    static const double Pi6;
    static const double Pi12;
    static const double Pi36;
    static const QString PiSymbol;
    static const QString DegreeSymbol;
    static const QString GradianSymbol;
    static const QColor m_axeColor;

    bool m_showGrid;
    bool m_showMinorGrid;
    QColor m_gridColor;
    QColor m_backgroundColor;
    bool m_autoGridStyle;
    GridStyle m_gridStyleHint;
    double xScale;
    double yScale;
    bool m_keepAspectRatio;
    bool curvesPending;
    QRectF viewport;
    QRectF userViewport;
    QSizeF paintedSize;
    Plotter2DPrivate* d;
    AngleMode m_angleMode;
    ScaleMode m_scaleMode;
    QFlags<Qt::Orientation> m_ticksShown;
    QFlags<Qt::Orientation> m_tickLabelsShown;
    bool m_showMinorTicks;
    QFlags<Qt::Orientation> m_axesShown;
    bool m_showPolarAxis;
    bool m_showPolarAngles;
    QString m_xAxisLabel;
    QString m_yAxisLabel;
};

} // namespace Zorvan

#endif
