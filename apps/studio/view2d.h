// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_VIEW2D_H
#define ZORVAN_STUDIO_VIEW2D_H

#include <ZorvanWidgets/plotsview2d.h>

namespace Studio {

// The 2D view of the window, which can also draw its picture on other devices.
class View2D : public Zorvan::PlotsView2D
{
    Q_OBJECT
public:
    static constexpr double WheelZoomStep = 0.15;

    explicit View2D(QWidget* parent = nullptr);

    // The grid style shown while the automatic choice is off.
    void setFixedGridStyle(Zorvan::GridStyle style);
    Zorvan::GridStyle fixedGridStyle() const { return m_gridStyle; }

    // The picture without the pointer's overlay, at the widget's size.
    QImage picture();
    // PNG, SVG or PDF by the file's suffix, written whole or not at all: at the view's size, or
    // at `size` with the same window, sampled anew for that size.
    bool writePicture(const QString& path, QString* error);
    bool writePicture(const QString& path, const QSize& size, QString* error);

    // While held, the repaints the plotter asks for are put off and made as one on release:
    // a change that updates many plots at once (a parameter's step) draws one frame.
    void holdRepaints(bool hold);
    void forceRepaint() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Zorvan::GridStyle m_gridStyle = Zorvan::SquareGrid;
    int m_holds = 0;
    bool m_repaintHeld = false;
};

} // namespace Studio

#endif
