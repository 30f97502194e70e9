// SPDX-License-Identifier: MIT
#ifndef ZORVAN_SEGMENTJOIN_H
#define ZORVAN_SEGMENTJOIN_H

#include "zorvanplotinternal.h"

#include <QPointF>
#include <QVector>

namespace Zorvan {

// A curve as points and jumps (a jump j: no line from point j - 1 to point j).
struct Polylines
{
    QVector<QPointF> points;
    QVector<int> jumps;
};

// Joins a curve made of separate segments (two points each, jumps 2, 4, ..., 2n, as the
// implicit curves give them) into polylines through the ends that segments share bit for bit;
// a closed loop ends on the point it starts from. Any other curve comes back as it is.
ZORVANPLOT_INTERNAL_EXPORT Polylines joinSegments(const QVector<QPointF>& points,
                                                  const QVector<int>& jumps);

} // namespace Zorvan

#endif
