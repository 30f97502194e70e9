#include "implicitsurf.h"

#include "backendregistry.h"
#include "surface.h"

#include <QCoreApplication>

#include <cmath>

using namespace Zorvan;

namespace {

const double DefaultMin = -6;
const double DefaultMax = 6;

} // namespace

const BackendInfo ImplicitSurf::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Implicit Surface"),
    "draw-square-inverted-corners", Space3D, CartesianCoordinates,
    {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, &functionType<3>,
    {},
};

namespace {

const bool implicitSurfRegistered = registerBackend<ImplicitSurf, Surface>();

} // namespace

ImplicitSurf::ImplicitSurf(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
    , m_arguments{argumentValue(QStringLiteral("x")), argumentValue(QStringLiteral("y")),
                  argumentValue(QStringLiteral("z"))}
{
}

ImplicitSurf::~ImplicitSurf() = default;

// Rebuilds the mesh over the box of the intervals, not over the box asked for; an axis without
// an interval keeps −6..6 even when another axis has one. Returns true when there is at least
// one triangle.
bool ImplicitSurf::update(const QVector3D&, const QVector3D&)
{
    QPair<double, double> box[3];
    const QStringList axes = parameters();
    for (int a = 0; a < 3; ++a)
        box[a] = intervalTable.contains(axes[a]) ? interval(axes[a])
                                                 : qMakePair(DefaultMin, DefaultMax);

    AbstractSurface::vertices.resize(0);
    normals.resize(0);
    indexes.resize(0);

    const int samples = gridResolution() > 0 ? qBound(2, gridResolution(), int(MaximumSamples))
                                             : int(DefaultSamples);
    setRegion(box[0].first, box[0].second, box[1].first, box[1].second, box[2].first,
              box[2].second, samples);
    buildTriangles();

    // A vertex on an edge towards a sample that is not finite (NaN, or a field that overflowed)
    // has no place on the surface: it is left out with its triangles.
    const int count = vertexCount();
    const MeshVertex* mesh = MarchingCubes::vertices();
    QVector<int> kept(count, -1);
    AbstractSurface::vertices.reserve(count);
    normals.reserve(count);
    for (int n = 0; n < count; ++n) {
        const MeshVertex& v = mesh[n];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            continue;
        kept[n] = AbstractSurface::vertices.size();
        AbstractSurface::vertices.append(QVector3D(float(v.x), float(v.y), float(v.z)));
        const bool finiteNormal =
            std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz);
        normals.append(finiteNormal ? QVector3D(float(v.nx), float(v.ny), float(v.nz))
                                    : QVector3D());
    }
    indexes.reserve(triangleCount() * 3);
    const MeshTriangle* triangles = MarchingCubes::triangles();
    for (int t = 0; t < triangleCount(); ++t) {
        const int a = kept[triangles[t].v1], b = kept[triangles[t].v2], c = kept[triangles[t].v3];
        if (a < 0 || b < 0 || c < 0)
            continue;
        indexes << unsigned(a) << unsigned(b) << unsigned(c);
    }
    return !indexes.isEmpty();
}

// The formula at (x, y, z), as the engine's real value of the result.
double ImplicitSurf::valueAt(double x, double y, double z)
{
    const double point[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
        if (m_arguments[a])
            m_arguments[a]->setValue(point[a]);
    return sampleValue();
}
