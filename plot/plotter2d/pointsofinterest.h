// SPDX-License-Identifier: MIT
#ifndef ZORVAN_POINTSOFINTEREST_H
#define ZORVAN_POINTSOFINTEREST_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <QPointF>
#include <QRectF>
#include <QVector>

namespace Zorvan {

class PlaneCurve;

/// A point a view marks on a curve: a root, an extremum, or a crossing with another curve.
struct ZORVANPLOT_EXPORT PointOfInterest
{
    /// What the point is.
    enum Kind {
        Root,        //!< Where the curve meets y = 0.
        Minimum,     //!< A local minimum.
        Maximum,     //!< A local maximum.
        Intersection //!< Where the curve crosses another one.
    };
    Kind kind = Root;  //!< What the point is.
    QPointF position;  //!< The point in world coordinates.
};

/**
 * Finds the points of interest of graphs y = F(x) inside a window.
 *
 * Each is located between two neighbouring points of the curve's last sampling and then refined
 * with the engine, by bisection of the function (roots), of its derivative (extrema) or of the
 * difference of two functions (crossings), to the precision of a double. Segments the sampling
 * broke at a jump hold none, and a sign change where the function does not come near zero (a
 * pole) is no root. The curves are read, not owned or changed; call from the thread that owns
 * them. A curve that canFind() refuses, null included, has no points.
 */
class ZORVANPLOT_EXPORT PointsOfInterest
{
public:
    /// Whether points are found on `curve`: a correct graph y = F(x).
    static bool canFind(const PlaneCurve* curve);
    /// The roots and extrema of `curve` whose x lies in the window `viewport` (of either
    /// orientation), in order of x.
    static QVector<PointOfInterest> find(const PlaneCurve* curve, const QRectF& viewport);
    /// The points where `curve` and `other` cross in the window, in order of x; none when they
    /// are the same curve.
    static QVector<PointOfInterest> intersections(const PlaneCurve* curve, const PlaneCurve* other,
                                                  const QRectF& viewport);
};

} // namespace Zorvan

#endif
