#ifndef ZORVAN_POINTSOFINTEREST_H
#define ZORVAN_POINTSOFINTEREST_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <QPointF>
#include <QRectF>
#include <QVector>

namespace Zorvan {

class PlaneCurve;

// A point a view marks on a curve: a root, an extremum, or a crossing with another curve.
struct ZORVANPLOT_EXPORT PointOfInterest
{
    enum Kind {
        Root,
        Minimum,
        Maximum,
        Intersection
    };
    Kind kind = Root;
    QPointF position;
};

// Finds the points of interest of graphs y = F(x) inside a window: each is located between two
// neighbouring points of the curve's last sampling and then refined with the engine, by
// bisection of the function (roots), of its derivative (extrema) or of the difference of two
// functions (crossings), to the precision of a double. Segments the sampling broke at a jump
// hold none, and a sign change where the function does not come near zero (a pole) is no root.
class ZORVANPLOT_EXPORT PointsOfInterest
{
public:
    // Whether points are found on `curve`: a correct graph y = F(x).
    static bool canFind(const PlaneCurve* curve);
    // The roots and extrema of `curve` whose x lies in the window, in order of x.
    static QVector<PointOfInterest> find(const PlaneCurve* curve, const QRectF& viewport);
    // The points where `curve` and `other` cross in the window, in order of x.
    static QVector<PointOfInterest> intersections(const PlaneCurve* curve, const PlaneCurve* other,
                                                  const QRectF& viewport);
};

} // namespace Zorvan

#endif
