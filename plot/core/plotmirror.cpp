// SPDX-License-Identifier: MIT
#include "plotmirror.h"

#include "abstractplanecurve.h"
#include "abstractspacecurve.h"
#include "abstractsurface.h"
#include "functiongraphaccess.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/cn.h>
#include <Zorvan/variables.h>

namespace Zorvan {

namespace {

// What a mirror says of itself, read from the source once: the source may go first.
struct Description
{
    explicit Description(const FunctionGraph* source)
        : parameters(source->parameters())
        , typeName(source->typeName())
        , iconName(source->iconName())
        , dimension(source->spaceDimension())
        , coordinates(source->coordinateSystem())
    {
    }
    QStringList parameters;
    QString typeName;
    QString iconName;
    Dimension dimension;
    CoordinateSystem coordinates;
};

// The source's names, which the backend's constructor copies.
QSharedPointer<Variables> namesOf(const FunctionGraph* source)
{
    // The deleter does nothing because the source keeps ownership of its names; an ordinary shared
    // pointer would delete them a second time. The pointer is therefore good only while the source
    // lives.
    return source->variables() ? QSharedPointer<Variables>(source->variables(), [](Variables*) {})
                               : QSharedPointer<Variables>();
}

// A backend that keeps the geometry it is given and passes its updates on. It is built over the
// number 0, which it never evaluates, and names the source's formula as its expression.
template<class Family>
class MirrorBackend : public Family
{
public:
    MirrorBackend(FunctionGraph* source, PlotMirror::UpdateRequest request)
        : Family(Expression(Cn(0.)), namesOf(source))
        , m_request(std::move(request))
        , m_description(source)
    {
        // Replaces the number 0 given to the base class, so that expression() shows the formula of
        // the source.
        this->setShownExpression(source->expression());
        if (const AbstractFunctionGraph* backend = FunctionGraphAccess::backendOf(source))
            this->setTypeId(backend->typeId());
    }
    QStringList parameters() const override { return m_description.parameters; }
    QString typeName() const override { return m_description.typeName; }
    QString iconName() const override { return m_description.iconName; }
    Dimension spaceDimension() const override { return m_description.dimension; }
    CoordinateSystem coordinateSystem() const override { return m_description.coordinates; }

protected:
    void request(const QRectF& viewport)
    {
        // A mirror may be made without a request; its updates then do nothing.
        if (m_request)
            m_request(viewport);
    }

private:
    PlotMirror::UpdateRequest m_request;
    Description m_description;
};

class MirrorPlaneCurve : public MirrorBackend<AbstractPlaneCurve>
{
public:
    MirrorPlaneCurve(PlaneCurve* source, PlotMirror::UpdateRequest request)
        : MirrorBackend(source, std::move(request))
        , m_source(source)
    {
    }
    // Samples nothing itself: the points stay as they are until setCurve() delivers new ones.
    void update(const QRectF& viewport) override { request(viewport); }
    // A read-out evaluates one point, which the source does at once.
    QPair<QPointF, QString> image(const QPointF& point) override { return m_source->image(point); }
    QLineF tangent(const QPointF& point) override { return m_source->tangent(point); }

private:
    // Not owned. Read-outs go through this pointer, so the source must still be alive when image()
    // or tangent() is called, unlike the description, which is a copy.
    PlaneCurve* m_source;
};

class MirrorSpaceCurve : public MirrorBackend<AbstractSpaceCurve>
{
public:
    using MirrorBackend::MirrorBackend;
    // The request carries a plane rectangle, which cannot express bounds in space, so the bounds
    // are dropped and an empty rectangle is sent.
    void update(const QVector3D&, const QVector3D&) override { request(QRectF()); }
};

class MirrorSurface : public MirrorBackend<AbstractSurface>
{
public:
    MirrorSurface(Surface* source, PlotMirror::UpdateRequest request)
        : MirrorBackend(source, std::move(request))
        , m_maximumGrid(source->maximumGridResolution())
    {
    }
    bool update(const QVector3D&, const QVector3D&) override
    {
        request(QRectF());
        // Tells whether there is a mesh to draw now, which may be the one from an earlier
        // setMesh(). The check follows the request, so a mesh delivered during that call counts
        // too.
        return !indexes.isEmpty();
    }
    int maximumGridResolution() const override { return m_maximumGrid; }
    bool normalsPerVertex() const override { return perVertex; }
    QVector3D upwards() const override { return facing; }

    // Set by setMesh() along with the geometry and returned by the overrides above, so that the
    // normals are read the way they were made.
    bool perVertex = false;
    QVector3D facing;

private:
    // Read from the source at construction, so later queries do not need it.
    int m_maximumGrid;
};

} // namespace

// The item owns its backend, and the three typed pointers merely point at that same backend,
// giving the setters access to its lists. At most one is set, according to the kind of the source,
// and it is valid as long as the item is.
class PlotMirrorPrivate
{
public:
    std::unique_ptr<FunctionGraph> item;
    MirrorPlaneCurve* planeCurve = nullptr;
    MirrorSpaceCurve* spaceCurve = nullptr;
    MirrorSurface* surface = nullptr;
};

PlotMirror::PlotMirror(FunctionGraph* source, UpdateRequest request)
    : d(new PlotMirrorPrivate)
{
    // The kind of the source picks the matching backend and item class, which must agree because
    // the item casts its backend to its own kind.
    if (auto* curve = dynamic_cast<PlaneCurve*>(source)) {
        d->planeCurve = new MirrorPlaneCurve(curve, std::move(request));
        d->item.reset(FunctionGraphAccess::make<PlaneCurve>(d->planeCurve));
    } else if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(source)) {
        d->spaceCurve = new MirrorSpaceCurve(spaceCurve, std::move(request));
        d->item.reset(FunctionGraphAccess::make<SpaceCurve>(d->spaceCurve));
    } else if (auto* surface = dynamic_cast<Surface*>(source)) {
        d->surface = new MirrorSurface(surface, std::move(request));
        d->item.reset(FunctionGraphAccess::make<Surface>(d->surface));
    } else {
        // A null source or one of another kind leaves the mirror without an item: item() returns
        // null and every setter returns false.
        return;
    }
    // Copied once; later changes to the source's name, colour or visibility do not reach the
    // mirror. The new item is in no model yet, so these setters announce nothing.
    d->item->setName(source->name());
    d->item->setColor(source->color());
    d->item->setVisible(source->isVisible());
    d->item->setDisplay(source->display());
}

PlotMirror::~PlotMirror() = default;

FunctionGraph* PlotMirror::item() const
{
    // The mirror keeps ownership, so the pointer is valid only while the mirror lives.
    return d->item.get();
}

bool PlotMirror::setCurve(const QVector<QPointF>& points, const QVector<int>& jumps)
{
    if (!d->planeCurve)
        return false;
    // Points and jumps are replaced together, since the jumps are indexes into this very list.
    // Nothing is announced to a model.
    d->planeCurve->points = points;
    d->planeCurve->jumps = jumps;
    return true;
}

bool PlotMirror::setCurve(const QVector<QVector3D>& points, const QVector<int>& jumps)
{
    // Points in space fit only a mirror of a space curve; for another kind nothing is stored.
    if (!d->spaceCurve)
        return false;
    d->spaceCurve->points = points;
    d->spaceCurve->jumps = jumps;
    return true;
}

bool PlotMirror::setMesh(const QVector<QVector3D>& vertices, const QVector<QVector3D>& normals,
                         const QVector<unsigned int>& indexes, bool normalsPerVertex,
                         const QVector3D& upwards)
{
    if (!d->surface)
        return false;
    // The arrays are stored as given and belong together: the indexes refer to these vertices, and
    // normalsPerVertex says how the normals are to be read.
    d->surface->vertices = vertices;
    d->surface->normals = normals;
    d->surface->indexes = indexes;
    d->surface->perVertex = normalsPerVertex;
    d->surface->facing = upwards;
    return true;
}

} // namespace Zorvan
