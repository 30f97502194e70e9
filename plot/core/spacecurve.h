#ifndef ZORVAN_SPACECURVE_H
#define ZORVAN_SPACECURVE_H

#include <ZorvanPlot/functiongraph.h>

#include <QVector3D>
#include <QVector>

namespace Zorvan {

// A curve in space for the 3D plotter.
class ZORVANPLOT_EXPORT SpaceCurve : public FunctionGraph
{
public:
    explicit SpaceCurve(AbstractFunctionGraph* backend);
    ~SpaceCurve() override;

    const QVector<QVector3D>& points() const;
    QVector<int> jumps() const;

    void update(const QVector3D& corner1, const QVector3D& corner2);
};

} // namespace Zorvan

#endif
