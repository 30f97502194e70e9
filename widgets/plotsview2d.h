#ifndef ZORVAN_PLOTSVIEW2D_H
#define ZORVAN_PLOTSVIEW2D_H

#include <ZorvanPlot/plotter2d.h>
#include <ZorvanWidgets/zorvanwidgetsexport.h>

#include <QItemSelectionModel>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace Zorvan {

// The interactive 2D plot: zooms with the wheel, the keys and a rubber band, pans with a drag,
// reports the pointer and the viewport, and saves or copies its picture.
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
    enum Format : int {
        PNG = 0,
        SVG = 1
    };

    explicit PlotsView2D(QWidget* parent = nullptr);
    ~PlotsView2D() override;

    QSize sizeHint() const override;

    void viewportChanged() override;
    int currentFunction() const override;

    void setSelectionModel(QItemSelectionModel* model);
    QRectF definedViewport() const;
    bool toImage(const QString& path, Format format);

    // With the option on, a left drag pans and a Shift+left drag selects the rectangle to zoom
    // to; off (the default), a left drag selects and a Ctrl+left drag pans.
    bool leftButtonPans() const { return m_leftButtonPans; }
    void setLeftButtonPans(bool pans) { m_leftButtonPans = pans; }
    // The part of the viewport one wheel notch zooms by, 0.03 unless set; kept between 0.001
    // and 0.5.
    double wheelZoomStep() const { return m_wheelZoomStep; }
    void setWheelZoomStep(double step);

public Q_SLOTS:
    void forceRepaint() override;
    void resetViewport();
    bool isFramed() const { return m_framed; }
    void setFramed(bool fr) { m_framed = fr; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool ro);
    void snapshotToClipboard();
    void setXAxisLabel(const QString& label);
    void setYAxisLabel(const QString& label);
    void setGridColor(const QColor& color);
    void setTicksShown(QFlags<Qt::Orientation> o);
    void setAxesShown(QFlags<Qt::Orientation> o);
    virtual void zoomIn();
    virtual void zoomOut();
    void modelChanged() override;

Q_SIGNALS:
    void status(const QString& msg);
    void viewportChanged(const QRectF& viewport);
    void showGridChanged() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void changeViewport(const QRectF& vp);

private:
    enum DragMode {
        NoDrag = 0,
        Panning = 1,
        Selecting = 2
    };

    void sendStatus(const QString& text);
    qreal screenPixelRatio() const;
    void renewBuffer(const QSize& size);
    void ensureBuffer();

    QPixmap m_buffer;
    bool m_bufferValid;
    QPointF m_mark;
    QPoint m_lastMousePos;
    int m_dragMode;
    QPoint m_pressPos;
    QPoint m_dragPos;
    QPointF m_pressViewportPos;
    QRectF m_defaultViewport;
    bool m_framed;
    bool m_readOnly;
    bool m_leftButtonPans = false;
    double m_wheelZoomStep = 0.03;
    QPointer<QItemSelectionModel> m_selection; // not owned; may go before the view
};

} // namespace Zorvan

#endif
