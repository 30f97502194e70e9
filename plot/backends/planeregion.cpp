// SPDX-License-Identifier: MIT
#include "planeregion.h"

#include <QPainter>
#include <QPainterPath>

namespace Zorvan {

// One path of all the region's filled cells, so that vector pictures hold one path per region
// and adjacent cells show no seam; the fill is `colour` at a quarter of its opacity.
void fillRegion(QPainter* painter, const PlaneRegion& region, const QColor& colour,
                const std::function<QPointF(const QPointF&)>& toDevice)
{
    if (region.isEmpty())
        return;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QVector<QRectF>* cells : {&region.inside, &region.boundaryFilled}) {
        for (const QRectF& r : *cells)
            path.addRect(QRectF(toDevice(r.topLeft()), toDevice(r.bottomRight())).normalized());
    }
    QColor fill = colour;
    fill.setAlphaF(colour.alphaF() / 4);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawPath(path);
    painter->restore();
}

} // namespace Zorvan
