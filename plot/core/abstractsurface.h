// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ABSTRACTSURFACE_H
#define ZORVAN_ABSTRACTSURFACE_H

#include "abstractfunctiongraph.h"

#include <QVector3D>
#include <QVector>

namespace Zorvan {

// A triangle mesh: vertices, normals (one per triangle or one per vertex, as the backend says)
// and three indexes into vertices per triangle.
class ZORVANPLOT_INTERNAL_EXPORT AbstractSurface : public AbstractFunctionGraph
{
public:
    AbstractSurface(const Expression& e, const QSharedPointer<Variables>& v);
    ~AbstractSurface() override;

    // Rebuilds the mesh; true when it has at least one index.
    virtual bool update(const QVector3D& corner1, const QVector3D& corner2) = 0;
    virtual QVector3D surfacePoint(double u, double v);

    // Surfaces extracted from a sampled grid take its points per axis from here, apart from
    // the resolution that the model hands to every item: 0 (the default) keeps the backend's
    // own grid. maximumGridResolution() is 0 for backends without a grid.
    int gridResolution() const { return m_gridResolution; }
    void setGridResolution(int samples) { m_gridResolution = qMax(samples, 0); }
    virtual int maximumGridResolution() const { return 0; }

    // Whether `normals` holds one normal per vertex rather than one per triangle.
    virtual bool normalsPerVertex() const { return false; }
    // The direction an explicit surface faces when it is written out (the axis of its value),
    // or the null vector for surfaces with no such axis.
    virtual QVector3D upwards() const { return QVector3D(); }

    // Written only by update().
    QVector<QVector3D> vertices;
    QVector<QVector3D> normals;
    QVector<unsigned int> indexes;

private:
    int m_gridResolution = 0;
};

} // namespace Zorvan

#endif
