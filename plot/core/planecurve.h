// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLANECURVE_H
#define ZORVAN_PLANECURVE_H

#include <ZorvanPlot/functiongraph.h>

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QVector>

namespace Zorvan {

/**
 * A curve of the plane: points and jumps for the 2D plotter, pointer read-out and slope.
 *
 * Made by PlotBuilder::create() for formulas of the plane; the caller owns it until it adds it
 * to a PlotsModel. Not thread-safe: one thread at a time updates and reads it. Out of memory,
 * an update leaves the curve empty and errors() says why.
 */
class ZORVANPLOT_EXPORT PlaneCurve : public FunctionGraph
{
public:
    ~PlaneCurve() override;

    /// The points of the last update in drawing order, some of them not finite where the
    /// curve is undefined. The reference stays valid while the item lives and shows the next
    /// update at once.
    const QVector<QPointF>& points() const;
    /// The indexes of points() where the line breaks: no segment joins such a point to the one
    /// before it.
    QVector<int> jumps() const;

    /// The cells of an inequality's region that regionCells() gives.
    enum RegionCells {
        /// Cells that lie inside the region as a whole.
        InsideCells,
        /// The cells on the boundary, the curve itself, refined down to the smallest cell size.
        BoundaryCells,
        /// The boundary cells at whose centre the inequality holds, which a plotter fills.
        FilledBoundaryCells
    };
    /// Whether the curve is the boundary of an inequality's region (x^2 + y^2 < 4 gives the
    /// circle and the disc), which regionCells() describes.
    bool hasRegion() const;
    /**
     * The cells of the kind `cells` of the region that the last update found, as rectangles in
     * plot coordinates with left below right and top below bottom (the top of a QRectF is its
     * smaller y); empty before the first update and for curves without a region.
     */
    QVector<QRectF> regionCells(RegionCells cells) const;
    /// Whether the inequality is strict (< or >), so that its boundary is not part of the
    /// region (a plotter dashes it); false for curves without a region.
    bool isRegionStrict() const;

    /// Samples the curve again for `viewport` (in plot coordinates). A curve with a fixed
    /// interval does not depend on the viewport: once sampled it keeps its points.
    void update(const QRectF& viewport);
    /**
     * Whether anything of the curve as last updated lies in the viewport: a finite point inside
     * it, or a drawn segment between finite points that crosses it. False says the plot draws
     * nothing there.
     */
    bool isVisibleIn(const QRectF& viewport) const;
    /// The point of the curve that `point` reads out (for y = F(x), the one at its x) and a
    /// caption of its coordinates; (0, 0) and no caption outside the curve's interval.
    QPair<QPointF, QString> image(const QPointF& point);
    /// The slope indicator at the curve point that `point` reads out: a segment centred on the
    /// origin along the tangent, which the plotter moves there; null where the slope is 0.
    QLineF tangent(const QPointF& point);

private:
    friend struct FunctionGraphAccess;
    // Takes ownership of `backend`, which must be of this item's kind.
    explicit PlaneCurve(AbstractFunctionGraph* backend);
};

} // namespace Zorvan

#endif
