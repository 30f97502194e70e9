// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLANEREGION_H
#define ZORVAN_PLANEREGION_H

#include "zorvanplotinternal.h"

#include <QColor>
#include <QRectF>
#include <QVector>

#include <functional>

class QPainter;

namespace Zorvan {

// Where an inequality of the plane holds, as the region search found it: cells proven to lie
// inside, and the boundary cells (refined down to the minimum cell size) where the inequality
// holds at the centre. Rectangles in plot units, x0 < x1 and y0 < y1 (QRectF's top is the
// smaller y). The boundary, where the sides are equal, is the backend's curve.
struct PlaneRegion
{
    QVector<QRectF> inside;
    QVector<QRectF> boundary;
    QVector<QRectF> boundaryFilled;
    // The boundary itself is left out (< or >): drawn dashed.
    bool strict = false;

    bool isEmpty() const { return inside.isEmpty() && boundaryFilled.isEmpty(); }
};

// A plane backend that has a region besides its curve.
class PlaneRegionSource
{
public:
    virtual ~PlaneRegionSource() = default;
    virtual const PlaneRegion& region() const = 0;
};

class PlaneCurve;

// The region of `curve` when it bounds an inequality's region, owned by the curve; null for
// other curves.
ZORVANPLOT_INTERNAL_EXPORT const PlaneRegion* regionOf(const PlaneCurve* curve);

// Fills the region's cells, mapped to the device by toDevice, with one path.
ZORVANPLOT_INTERNAL_EXPORT void fillRegion(QPainter* painter, const PlaneRegion& region,
                                           const QColor& colour,
                                           const std::function<QPointF(const QPointF&)>& toDevice);

} // namespace Zorvan

#endif
