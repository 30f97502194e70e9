// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ABSTRACTPLANECURVE_H
#define ZORVAN_ABSTRACTPLANECURVE_H

#include "abstractfunctiongraph.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <vector>
#include <cmath>
#include <functional>

namespace Zorvan {

// A curve in the plane: points in drawing order, and the indexes where the line breaks
// (a jump j means no segment from point j - 1 to point j).
class ZORVANPLOT_INTERNAL_EXPORT AbstractPlaneCurve : public AbstractFunctionGraph
{
public:
    AbstractPlaneCurve(const Expression& e, const QSharedPointer<Variables>& v);
    ~AbstractPlaneCurve() override;

    virtual void update(const QRectF& viewport) = 0;
    virtual QPair<QPointF, QString> image(const QPointF& point) = 0;
    virtual QLineF tangent(const QPointF& point) = 0;

    // Written only by update().
    QVector<QPointF> points;
    QVector<int> jumps;

    // Whether the segments u and w take one direction, within 1e-7 rad.
    static bool sameDirection(double ux, double uy, double wx, double wy);
    // Whether p continues the direction of the segment from previous to last (sameDirection).
    static bool continues(const QPointF& previous, const QPointF& last, const QPointF& p);

protected:
    // Appends p, or lets it replace the last point when it continues the last segment's
    // direction. True only when p was added after at least two existing points.
    bool appendPoint(const QPointF& p);
    // The same on the n points at p, which have room for one more; n counts the points after.
    static bool appendTo(QPointF* p, int& n, const QPointF& point);
    // Appends the samples ps of a curve along a parameter (at the increasing ts) to the points,
    // folding straight runs, and breaks the line at every jump: a visible step (more than a
    // small share of `scale`, the window's size) far longer than its neighbours, or turning
    // back on one longer than itself, that keeps half its length when the parameter step is
    // halved five times (and on to the precision of the parameter). Where a sample is defined
    // and its neighbour is not, the edge of the domain is found by bisection. pointAt evaluates
    // the curve at one more parameter; refining is paid from the update's budget.
    void appendAlongParameter(const std::vector<double>& ts, const std::vector<QPointF>& ps,
                              double scale, const std::function<QPointF(double)>& pointAt)
    {
        appendAlongParameter(ts, ps, 0, int(std::min(ts.size(), ps.size())), scale, pointAt);
    }
    // The same for the samples from .. to - 1 only, in a window of the curve's samples: the
    // test reads the two samples before `from` and the one at `to` where the window has them,
    // so a curve taken in windows that overlap by three samples (with `from` at least 2 after
    // the first) gets the points and jumps of the whole.
    void appendAlongParameter(const std::vector<double>& ts, const std::vector<QPointF>& ps, int from,
                              int to, double scale, const std::function<QPointF(double)>& pointAt);

private:
    static bool sameDirectionByAngles(double ux, double uy, double wx, double wy);
};

// |atan2(u) − atan2(w)| < 1e-7. Where both point into one open half-plane that the cut of
// atan2 along the negative x axis does not cross (both to the right, as on every Cartesian
// curve, both upwards or both downwards) the angles lie within an interval of length π, no
// wrap-around at ±π intervenes, and with a positive dot product the angle between them is
// atan(|u × w| / u · w): the cross product is compared with the dot product times tan(1e-7).
// Rounding in the two arc tangents and in the products stays below 1e-14 rad, far inside the
// margin of one in a million kept on either side of the threshold; inside the margin, for
// directions across the cut, for products too close to underflow and for values that are not
// finite, the arc tangents decide.
inline bool AbstractPlaneCurve::sameDirection(double ux, double uy, double wx, double wy)
{
    const double TanThreshold = 1.0000000000000033e-7; // tan(1e-7)
    const double LowerBound = TanThreshold * (1 - 1e-6);
    const double UpperBound = TanThreshold * (1 + 1e-6);
    const double SmallestDot = 1e-290;
    if ((ux > 0 && wx > 0) || (uy > 0 && wy > 0) || (uy < 0 && wy < 0)) {
        const double dot = ux * wx + uy * wy;
        const double cross = std::fabs(ux * wy - uy * wx);
        if (dot > SmallestDot && dot < HUGE_VAL && cross < HUGE_VAL) {
            if (cross < dot * LowerBound)
                return true;
            if (cross > dot * UpperBound)
                return false;
        }
    }
    return sameDirectionByAngles(ux, uy, wx, wy);
}

inline bool AbstractPlaneCurve::continues(const QPointF& previous, const QPointF& last,
                                          const QPointF& p)
{
    return sameDirection(last.x() - previous.x(), last.y() - previous.y(), p.x() - last.x(),
                         p.y() - last.y());
}

// A NaN coordinate never matches a direction, so such a point is always appended.
inline bool AbstractPlaneCurve::appendPoint(const QPointF& p)
{
    const int n = points.size();
    if (n >= 2 && continues(points.at(n - 2), points.at(n - 1), p)) {
        points[n - 1] = p;
        return false;
    }
    points.append(p);
    return n >= 2;
}

inline bool AbstractPlaneCurve::appendTo(QPointF* p, int& n, const QPointF& point)
{
    if (n >= 2 && continues(p[n - 2], p[n - 1], point)) {
        p[n - 1] = point;
        return false;
    }
    p[n++] = point;
    return n > 2;
}

// Points per bulk evaluation of the Cartesian and parametric samplers, 1024 unless set; 1
// evaluates every sample on its own. Any count gives the same points and jumps.
ZORVANPLOT_INTERNAL_EXPORT int curveBulkPoints();
ZORVANPLOT_INTERNAL_EXPORT void setCurveBulkPoints(int points);

// The slope indicator for slope m: a segment centred on the origin, 6m long on each side along
// the direction atan(m). A slope of 0 gives a null line.
ZORVANPLOT_INTERNAL_EXPORT QLineF slopeLine(double m);

} // namespace Zorvan

#endif
