#ifndef ZORVAN_SURFACE_H
#define ZORVAN_SURFACE_H

#include <ZorvanPlot/functiongraph.h>

#include <QVector3D>
#include <QVector>

namespace Zorvan {

// A triangle mesh for the 3D plotter and the surface export.
class ZORVANPLOT_EXPORT Surface : public FunctionGraph
{
public:
    explicit Surface(AbstractFunctionGraph* backend);
    ~Surface() override;

    QVector<QVector3D> vertices() const;
    QVector<QVector3D> normals() const;
    QVector<unsigned int> indexes() const;

    void update(const QVector3D& corner1, const QVector3D& corner2);

    // Whether normals() holds one normal per vertex (implicit surfaces) rather than one per
    // triangle (the grid surfaces).
    bool normalsPerVertex() const;
    // The axis an explicit surface faces along (z for z = F(x, y)), or the null vector.
    QVector3D upwards() const;

    // The points per axis of the grid that implicit surfaces are sampled on (0: the default,
    // 64), from 2 to maximumGridResolution(), which is 0 for surfaces without a grid.
    int gridResolution() const;
    void setGridResolution(int samples);
    int maximumGridResolution() const;
};

} // namespace Zorvan

#endif
