#ifndef ZORVAN_PLOTTER2D_P_H
#define ZORVAN_PLOTTER2D_P_H

#include "plotmodelbinding.h"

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
};

} // namespace Zorvan

#endif
