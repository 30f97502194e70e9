// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTMIRROR_H
#define ZORVAN_PLOTMIRROR_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <QPointF>
#include <QRectF>
#include <QVector3D>
#include <QVector>

#include <functional>
#include <memory>

namespace Zorvan {

class FunctionGraph;
class PlotMirrorPrivate;

/**
 * A stand-in for a plot whose geometry its host computes elsewhere, on threads of its own say,
 * for plotters and views that draw it like any other plot.
 *
 * The mirror's item() is of the same kind as the source (a PlaneCurve, a SpaceCurve or a
 * Surface) and describes itself as the source did when the mirror was made: name, colour,
 * visibility, type, icon, space, coordinates, parameters, expression, display text and a copy
 * of its names. Its update() computes nothing: it hands the window asked for to the mirror's
 * request function and keeps the geometry it has, which the host replaces with setCurve() or
 * setMesh() once it has computed new geometry. A plane curve's point read-out (image() and
 * tangent()) asks the source, which must still live when a read-out is asked for.
 *
 * A host typically shows a model of mirrors, one per row of its PlotsModel, computes each
 * requested update on a worker from a plot of its own (PlotBuilder::create() of the row's
 * formula) and sets the result. The mirror and its item belong to the GUI thread.
 */
class ZORVANPLOT_EXPORT PlotMirror
{
public:
    /// What the item's update() asks of the host: the viewport of a plane curve, a null
    /// rectangle for a space curve or a surface. Called on the thread that updates the item.
    using UpdateRequest = std::function<void(const QRectF& viewport)>;

    /// A mirror of `source`, which stays the caller's; `request` receives the item's updates
    /// (an empty function drops them). A null `source` gives a mirror without an item.
    PlotMirror(FunctionGraph* source, UpdateRequest request);
    /// Deletes item().
    ~PlotMirror();

    /// The stand-in, owned by the mirror; null when the mirror was made from a null source.
    FunctionGraph* item() const;

    /// Sets the points and jumps of a plane curve's item, as PlaneCurve::points() and
    /// PlaneCurve::jumps() give them; false, with nothing changed, for other kinds.
    bool setCurve(const QVector<QPointF>& points, const QVector<int>& jumps);
    /// Sets the points and jumps of a space curve's item; false, with nothing changed, for
    /// other kinds.
    bool setCurve(const QVector<QVector3D>& points, const QVector<int>& jumps);
    /// Sets the mesh of a surface's item, as Surface::vertices(), Surface::normals(),
    /// Surface::indexes(), Surface::normalsPerVertex() and Surface::upwards() give it; false,
    /// with nothing changed, for other kinds. The mesh is taken as it is, unchecked.
    bool setMesh(const QVector<QVector3D>& vertices, const QVector<QVector3D>& normals,
                 const QVector<unsigned int>& indexes, bool normalsPerVertex,
                 const QVector3D& upwards);

private:
    PlotMirror(const PlotMirror&) = delete;
    PlotMirror& operator=(const PlotMirror&) = delete;
    std::unique_ptr<PlotMirrorPrivate> d;
};

} // namespace Zorvan

#endif
