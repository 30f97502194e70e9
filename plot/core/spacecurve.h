// SPDX-License-Identifier: MIT
#ifndef ZORVAN_SPACECURVE_H
#define ZORVAN_SPACECURVE_H

#include <ZorvanPlot/functiongraph.h>

#include <QVector3D>
#include <QVector>

namespace Zorvan {

/**
 * A curve in space for the 3D plotter.
 *
 * Made by PlotBuilder::create() for curves of space; the caller owns it until it adds it to a
 * PlotsModel. Not thread-safe: one thread at a time updates and reads it. Out of memory, an
 * update leaves the curve empty and errors() says why.
 */
class ZORVANPLOT_EXPORT SpaceCurve : public FunctionGraph
{
public:
    ~SpaceCurve() override;

    /// The points of the last update in drawing order. The reference stays valid while the
    /// item lives and shows the next update at once.
    const QVector<QVector3D>& points() const;
    /// The indexes of points() where the line breaks: no segment joins such a point to the one
    /// before it.
    QVector<int> jumps() const;

    /// Samples the curve again inside the box with the opposite corners `corner1` and `corner2`.
    void update(const QVector3D& corner1, const QVector3D& corner2);

private:
    friend struct FunctionGraphAccess;
    // Takes ownership of `backend`, which must be of this item's kind.
    explicit SpaceCurve(AbstractFunctionGraph* backend);
};

} // namespace Zorvan

#endif
