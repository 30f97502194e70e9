// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PRINTABLEMESH_H
#define ZORVAN_PRINTABLEMESH_H

#include "zorvanplotinternal.h"

#include <QVector3D>
#include <QVector>

namespace Zorvan {

class Surface;

// A surface's triangles as printers and mesh tools take them, and as the lit drawing shades
// them: vertices at one position are one vertex; triangles with a vertex that is not finite
// and triangles without area are left out; every connected piece is wound one way, closed
// pieces outwards, explicit surfaces towards their value axis; every normal is a unit vector.
// The surface itself keeps its own triangles and their order.
struct ZORVANPLOT_INTERNAL_EXPORT PrintableMesh
{
    QVector<QVector3D> vertices;
    // Three per triangle, wound counter-clockwise seen from the side the triangle faces.
    QVector<unsigned int> indexes;
    // One per triangle.
    QVector<QVector3D> faceNormals;
    // One per vertex: the surface's own normal where it has one per vertex (turned to the side
    // the triangles face), otherwise the area-weighted mean of the faces around the vertex.
    QVector<QVector3D> vertexNormals;

    int triangleCount() const { return indexes.size() / 3; }

    // How the coordinates will be written: as they are, or with the six significant digits of
    // the text formats, which may make near vertices one and thin triangles flat.
    enum Precision { FullPrecision, SixDigits };
    // Which normal lists are made; the other stays empty. The vertices, the triangles and the
    // normals made are the same whichever are asked for.
    enum Normals { FaceNormals = 1, VertexNormals = 2, AllNormals = FaceNormals | VertexNormals };

    // The mesh of the surface as it is now; the last ones made are kept (up to 64 MB with the
    // lists they were made from) and given again while their surface keeps the same lists.
    static PrintableMesh fromSurface(const Surface& surface, Precision precision = FullPrecision,
                                     Normals normals = AllNormals);
    // Lets go of the meshes kept.
    static void forgetKept();
    // `normals` are read when `normalsPerVertex`; `upwards` is the direction an open piece
    // faces (null: the side its normals or its bulge give).
    static PrintableMesh build(const QVector<QVector3D>& vertices, const QVector<QVector3D>& normals,
                               const QVector<unsigned int>& indexes, bool normalsPerVertex,
                               const QVector3D& upwards, Precision precision = FullPrecision,
                               Normals wanted = AllNormals);
};

} // namespace Zorvan

#endif
