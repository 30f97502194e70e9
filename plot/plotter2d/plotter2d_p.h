#ifndef ZORVAN_PLOTTER2D_P_H
#define ZORVAN_PLOTTER2D_P_H

#include "plotmodelbinding.h"

#include <functional>

class QPainter;

namespace Zorvan {

class Plotter2D;

class Plotter2DPrivate
{
public:
    explicit Plotter2DPrivate(Plotter2D* plotter);

    // Data changes and insertions resample their rows, removals repaint, a reset resamples all.
    PlotModelBinding binding;
    double devicePixelRatio = 1.0;
    Plotter2D* q;

    // The painter that drawFunctions opened, which drawGrid reuses on the same device: document
    // devices (SVG, PDF) start a new document for every painter.
    QPainter* sharedPainter = nullptr;

    // What a picture writer adds with drawFunctions' own painter: beneath the grid (a
    // background) and above the curves (a legend, a title). A document device takes no second
    // painter, so they cannot be drawn afterwards.
    std::function<void(QPainter*)> underlay;
    std::function<void(QPainter*)> overlay;
    // The curves' stroke width in pixels; 0 for the width that suits the device.
    double curveWidth = 0;
};

} // namespace Zorvan

#endif
