// SPDX-License-Identifier: MIT
// Meshes whose exported bytes are pinned: surfaces of the plot types as an update makes them,
// and a made-up soup of the faults the printable mesh repairs.
#ifndef ZORVAN_TEST_EXPORTMESHES_H
#define ZORVAN_TEST_EXPORTMESHES_H

#include "abstractsurface.h"
#include "functiongraphaccess.h"

#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace ExportMeshes {

using namespace Zorvan;

// A surface backend holding a given mesh.
class FixedMesh : public AbstractSurface
{
public:
    FixedMesh(const QVector<QVector3D>& v, const QVector<QVector3D>& n, const QVector<unsigned int>& i,
              bool perVertex, const QVector3D& up)
        : AbstractSurface(Expression(QStringLiteral("x*y")), QSharedPointer<Variables>(new Variables))
        , m_perVertex(perVertex)
        , m_up(up)
    {
        vertices = v;
        normals = n;
        indexes = i;
    }
    bool update(const QVector3D&, const QVector3D&) override { return true; }
    QStringList parameters() const override { return {QStringLiteral("x"), QStringLiteral("y")}; }
    QString typeName() const override { return QStringLiteral("fixed"); }
    QString iconName() const override { return QString(); }
    CoordinateSystem coordinateSystem() const override { return CartesianCoordinates; }
    bool normalsPerVertex() const override { return m_perVertex; }
    QVector3D upwards() const override { return m_up; }

private:
    bool m_perVertex;
    QVector3D m_up;
};

// Vertices on a coarse lattice (so that many share a position, some at -0 and some a few
// units in the seventh digit off a lattice point, which the text formats make one), a few
// not finite; triangles over them, some with repeated or out-of-range corners, some flat, and
// a last incomplete one. Only raw generator bits are used, so the mesh is the same everywhere.
inline Surface* soup(std::uint32_t seed, int vertexCount, int triangleCount, bool perVertex, const QVector3D& up)
{
    std::mt19937 random(seed);
    auto lattice = [&]() { return float(int(random() % 7) - 3) * 0.75f; };
    QVector<QVector3D> vertices;
    QVector<QVector3D> normals;
    for (int i = 0; i < vertexCount; ++i) {
        QVector3D v(lattice(), lattice(), lattice());
        switch (random() % 16) {
        case 0:
            v.setX(std::numeric_limits<float>::quiet_NaN());
            break;
        case 1:
            v.setZ(-std::numeric_limits<float>::infinity());
            break;
        case 2:
            v.setY(v.y() == 0 ? -0.f : v.y() * (1 + 3e-7f));
            break;
        case 3:
            v.setX(v.x() + 1e-7f);
            break;
        default:
            break;
        }
        vertices << v;
        normals << QVector3D(float(int(random() % 5) - 2), float(int(random() % 5) - 2), 1.f).normalized();
    }
    QVector<unsigned int> indexes;
    for (int t = 0; t < triangleCount; ++t) {
        for (int k = 0; k < 3; ++k)
            indexes << unsigned(random() % unsigned(vertexCount + (t % 50 == 7 ? 3 : 0)));
        if (t % 40 == 11) {
            // The midpoint of a lattice edge: flat with its ends.
            const QVector3D a = vertices[int(indexes[indexes.size() - 3])];
            const QVector3D b = vertices[int(indexes[indexes.size() - 2])];
            indexes[indexes.size() - 1] = unsigned(vertices.size());
            vertices << (a + b) / 2;
            normals << QVector3D(0, 0, 1);
        }
    }
    indexes << 0 << 1;
    if (!perVertex) {
        normals.clear();
        for (int t = 0; t < triangleCount; ++t)
            normals << QVector3D(0, 0, 1);
    }
    return FunctionGraphAccess::make<Surface>(new FixedMesh(vertices, normals, indexes, perVertex, up));
}

// A closed grid of cubes, each cube's faces as two triangles of independent vertices, with
// every other cube wound inwards: pieces that weld closed and are turned outwards.
inline Surface* cubes(int perSide)
{
    QVector<QVector3D> vertices;
    QVector<unsigned int> indexes;
    static const int Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int c = 0; c < perSide * perSide * perSide; ++c) {
        const QVector3D origin(float(c % perSide) * 1.5f, float(c / perSide % perSide) * 1.5f,
                               float(c / perSide / perSide) * 1.5f);
        for (const auto& face : Faces) {
            QVector3D corner[4];
            for (int k = 0; k < 4; ++k)
                corner[k] = origin + QVector3D(float(face[k] & 1), float(face[k] >> 1 & 1), float(face[k] >> 2 & 1));
            const int quad[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& tri : quad)
                for (int k = 0; k < 3; ++k) {
                    indexes << unsigned(vertices.size());
                    vertices << corner[c % 2 ? tri[2 - k] : tri[k]];
                }
        }
    }
    QVector<QVector3D> normals(indexes.size() / 3, QVector3D(1, 0, 0));
    return FunctionGraphAccess::make<Surface>(new FixedMesh(vertices, normals, indexes, false, QVector3D()));
}

// Two strips with a twist, of shared vertices: pieces with no winding of their own, whose
// triangles are listed out of order (by a stride through the strip) and wound at random.
inline Surface* twistedStrips()
{
    QVector<QVector3D> vertices;
    QVector<unsigned int> indexes;
    std::mt19937 random(4);
    for (int strip = 0; strip < 2; ++strip) {
        const int segments = 37 + 12 * strip, first = vertices.size();
        for (int i = 0; i < segments; ++i) {
            const float angle = 6.2831853f * float(i) / float(segments);
            for (int across = 0; across < 2; ++across) {
                // Half a turn of the width on the way round.
                const float w = (across ? 0.5f : -0.5f), twist = angle / 2;
                const float radius = 2 + w * std::cos(twist);
                vertices << QVector3D(radius * std::cos(angle) + float(strip) * 6, radius * std::sin(angle),
                                      w * std::sin(twist));
            }
        }
        auto at = [&](int i, int across) {
            // After the last segment the strip meets its start with the sides swapped.
            return unsigned(first + (i < segments ? 2 * i + across : 2 * (i - segments) + 1 - across));
        };
        for (int n = 0; n < 2 * segments; ++n) {
            const int cell = n * 7 % (2 * segments), i = cell / 2;
            unsigned int tri[3];
            if (cell % 2 == 0) {
                tri[0] = at(i, 0);
                tri[1] = at(i + 1, 0);
                tri[2] = at(i, 1);
            } else {
                tri[0] = at(i, 1);
                tri[1] = at(i + 1, 0);
                tri[2] = at(i + 1, 1);
            }
            if (random() % 2)
                std::swap(tri[1], tri[2]);
            indexes << tri[0] << tri[1] << tri[2];
        }
    }
    QVector<QVector3D> normals(indexes.size() / 3, QVector3D(0, 0, 1));
    return FunctionGraphAccess::make<Surface>(new FixedMesh(vertices, normals, indexes, false, QVector3D()));
}

// The surfaces of the pinned cases by name, each updated once as the 3D plotter does; the
// model owns them. Null for an unknown name or a formula the model refuses.
inline Surface* add(PlotsModel& model, const QString& name)
{
    const QMap<QString, QPair<QString, int>> formulas{
        {QStringLiteral("gyroid"), {QStringLiteral("sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)"), 0}},
        {QStringLiteral("sphere"), {QStringLiteral("x^2+y^2+z^2-16"), 40}},
        {QStringLiteral("blobs"), {QStringLiteral("x^2+y^2+z^2-(sin(2*x)*sin(2*y)+3)^2"), 48}},
        {QStringLiteral("saddle"), {QStringLiteral("sin(x)*cos(y)"), 0}},
        {QStringLiteral("y of x and z"), {QStringLiteral("x*z/4"), 0}},
        {QStringLiteral("cylindrical"), {QStringLiteral("r*sin(p)"), 0}},
        {QStringLiteral("spherical"), {QStringLiteral("2+sin(3*t)*sin(p)/4"), 0}},
        {QStringLiteral("torus"), {QStringLiteral("(u,v)->vector {(2+cos(v))*cos(u), (2+cos(v))*sin(u), sin(v)}"), 0}},
    };
    Surface* surface = nullptr;
    if (name == QLatin1String("soup"))
        surface = soup(5, 600, 2000, false, QVector3D(0, 0, 1));
    else if (name == QLatin1String("soup with vertex normals"))
        surface = soup(8, 900, 3000, true, QVector3D());
    else if (name == QLatin1String("large soup"))
        surface = soup(21, 40000, 120000, true, QVector3D());
    else if (name == QLatin1String("twisted strips"))
        surface = twistedStrips();
    else if (name == QLatin1String("cubes"))
        surface = cubes(3);
    if (surface) {
        model.addPlot(surface);
        return surface;
    }
    if (!formulas.contains(name) || !model.addFunction(formulas[name].first, Space3D, {}).isEmpty())
        return nullptr;
    surface = dynamic_cast<Surface*>(model.index(model.rowCount() - 1, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    if (!surface)
        return nullptr;
    if (formulas[name].second > 0)
        surface->setGridResolution(formulas[name].second);
    surface->update(QVector3D(), QVector3D());
    return surface;
}

} // namespace ExportMeshes

#endif
