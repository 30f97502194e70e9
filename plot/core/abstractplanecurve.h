#ifndef ZORVAN_ABSTRACTPLANECURVE_H
#define ZORVAN_ABSTRACTPLANECURVE_H

#include "abstractfunctiongraph.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>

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

protected:
    bool appendPoint(const QPointF& p);
};

// Points per bulk evaluation of the Cartesian and parametric samplers, 1024 unless set; 1
// evaluates every sample on its own. Any count gives the same points and jumps.
ZORVANPLOT_INTERNAL_EXPORT int curveBulkPoints();
ZORVANPLOT_INTERNAL_EXPORT void setCurveBulkPoints(int points);

// The slope indicator for slope m: a segment centred on the origin, 6m long on each side along
// the direction atan(m). A slope of 0 gives a null line.
ZORVANPLOT_INTERNAL_EXPORT QLineF slopeLine(double m);

} // namespace Zorvan

#endif
