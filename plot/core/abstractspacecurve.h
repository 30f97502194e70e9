// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ABSTRACTSPACECURVE_H
#define ZORVAN_ABSTRACTSPACECURVE_H

#include "abstractfunctiongraph.h"

#include <QVector3D>
#include <QVector>

namespace Zorvan {

// A curve in space: points in drawing order and the indexes where the line breaks.
class ZORVANPLOT_INTERNAL_EXPORT AbstractSpaceCurve : public AbstractFunctionGraph
{
public:
    AbstractSpaceCurve(const Expression& e, const QSharedPointer<Variables>& v);
    ~AbstractSpaceCurve() override;

    virtual void update(const QVector3D& corner1, const QVector3D& corner2) = 0;

    // Written only by update().
    QVector<QVector3D> points;
    QVector<int> jumps;
};

} // namespace Zorvan

#endif
