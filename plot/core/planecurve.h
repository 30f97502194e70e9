#ifndef ZORVAN_PLANECURVE_H
#define ZORVAN_PLANECURVE_H

#include <ZorvanPlot/functiongraph.h>

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>

namespace Zorvan {

struct PlaneRegion;

// A curve of the plane: points and jumps for the 2D plotter, pointer read-out and slope.
class ZORVANPLOT_EXPORT PlaneCurve : public FunctionGraph
{
public:
    explicit PlaneCurve(AbstractFunctionGraph* backend);
    ~PlaneCurve() override;

    const QVector<QPointF>& points() const;
    QVector<int> jumps() const;
    // The region of an inequality (its boundary is the curve); null for other curves.
    const PlaneRegion* region() const;

    void update(const QRectF& viewport);
    // Whether anything of the curve as last updated lies in the viewport: a finite point inside
    // it, or a drawn segment between finite points that crosses it. False says the plot draws
    // nothing there.
    bool isVisibleIn(const QRectF& viewport) const;
    QPair<QPointF, QString> image(const QPointF& point);
    QLineF tangent(const QPointF& point);
};

} // namespace Zorvan

#endif
