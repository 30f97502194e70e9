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

    // The picture without the pointer's overlay, at the widget's size.
    QImage picture();
    // PNG, SVG or PDF by the file's suffix, written whole or not at all.
    bool writePicture(const QString& path, QString* error);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace Studio

#endif
