#ifndef ZORVAN_PLANECURVE_H
#define ZORVAN_PLANECURVE_H

#include <ZorvanPlot/functiongraph.h>

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>

namespace Zorvan {

// A curve of the plane: points and jumps for the 2D plotter, pointer read-out and slope.
class ZORVANPLOT_EXPORT PlaneCurve : public FunctionGraph
{
public:
    explicit PlaneCurve(AbstractFunctionGraph* backend);
    ~PlaneCurve() override;

    const QVector<QPointF>& points() const;
    QVector<int> jumps() const;

    void update(const QRectF& viewport);
    QPair<QPointF, QString> image(const QPointF& point);
    QLineF tangent(const QPointF& point);
};

} // namespace Zorvan

#endif
