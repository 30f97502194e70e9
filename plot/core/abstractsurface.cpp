// SPDX-License-Identifier: MIT
#include "abstractsurface.h"

namespace Zorvan {

AbstractSurface::AbstractSurface(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractFunctionGraph(e, v)
{
}

AbstractSurface::~AbstractSurface() = default;

// Only surfaces over a parameter grid know a point per parameter pair.
QVector3D AbstractSurface::surfacePoint(double, double)
{
    return QVector3D();
}

} // namespace Zorvan
