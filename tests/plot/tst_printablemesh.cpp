// SPDX-License-Identifier: MIT
// The mesh the exporters write and the lit style draws, built from small meshes that show each
// fault a printer rejects.
#include "exportmeshes.h"
#include "printablemesh.h"

#include <QCryptographicHash>
#include <QSet>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

using Points = QVector<QVector3D>;
using Indexes = QVector<unsigned int>;
// The data tables have columns of these two types, which QTest::addColumn and QFETCH look up in
// Qt's meta-type system. The macro specialises a Qt template, so it stands at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(Indexes)

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Sums a . (b x c) / 6, the signed volume of the tetrahedron from the origin to each triangle. For
// a closed mesh the sum is its volume, positive when the triangles wind counter-clockwise seen
// from outside; for an open mesh it depends on where the origin is. Example: in the tetrahedron
// with corners 0, x, y, z, the three faces through the origin give 0 and the far face x, y, z
// gives 1/6.
double signedVolume(const PrintableMesh& mesh)
{
    double volume = 0;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const QVector3D a = mesh.vertices[int(mesh.indexes[3 * t])];
        const QVector3D b = mesh.vertices[int(mesh.indexes[3 * t + 1])];
        const QVector3D c = mesh.vertices[int(mesh.indexes[3 * t + 2])];
        volume += QVector3D::dotProduct(a, QVector3D::crossProduct(b, c)) / 6;
    }
    return volume;
}

// Edges used by one triangle only.
int openEdges(const PrintableMesh& mesh)
{
    // The key is a pair of vertex indexes, not of positions, so two triangles share an edge here
    // only if build() has merged their equal corners into one vertex.
    QHash<QPair<unsigned, unsigned>, int> uses;
    for (int t = 0; t < mesh.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            // The remainder closes the triangle: for k = 2 the side runs from the third corner
            // back to the first. With the smaller index first, a side counts as the same edge
            // whichever way its triangles run along it.
            const unsigned u = mesh.indexes[3 * t + k], v = mesh.indexes[3 * t + (k + 1) % 3];
            ++uses[qMakePair(qMin(u, v), qMax(u, v))];
        }
    int open = 0;
    // The comparison adds 1 for an edge used once. Edges used by two or more triangles add
    // nothing, so an edge shared by three would not show here.
    for (int n : uses)
        open += n == 1;
    return open;
}

} // namespace

// QtTest pairs each slot with the one of the same name ending in _data: the data slot fills a
// table and the test slot runs once for each row. The last slot has no table and runs once.
class TestPrintableMesh : public QObject
{
    Q_OBJECT

private slots:
    void build_data();
    void build();
    void unchanged_data();
    void unchanged();
    void keptWhileTheSurfaceIsUnchanged();
};

// The counts in a row are those expected of the built mesh, not of the input: six input corners
// may come out as four vertices.
void TestPrintableMesh::build_data()
{
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<Indexes>("indexes");
    QTest::addColumn<Points>("normals"); // per vertex when not empty
    // A null vector means that the surface has no direction to turn its open pieces to.
    QTest::addColumn<QVector3D>("upwards");
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<int>("triangleCount");
    QTest::addColumn<int>("openEdgeCount");
    QTest::addColumn<QVector3D>("facing"); // every face normal towards it, unless null
    // 0 skips the volume check, as the rows with open pieces do, where the sum is no volume.
    QTest::addColumn<int>("volumeSign");

    const QVector3D up(0, 0, 1);
    // Corners 1 and 3, and 2 and 4, have the same positions, so six corners become four vertices.
    // The first triangle winds towards +z and the second towards -z, so the second has to be
    // turned. Of the six sides the diagonal is counted twice, which leaves four open edges.
    QTest::newRow("grid cell of opposite windings")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}} << Indexes{0, 1, 2, 3, 4, 5}
        << Points{} << up << 4 << 2 << 4 << up << 0;
    QTest::newRow("facing down, turned up") << Points{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}} << Indexes{0, 1, 2}
                                            << Points{} << up << 3 << 1 << 3 << up << 0;
    // The triangle lies in the plane x = 0 and its order 0, 2, 1 winds it towards -x, so it has to
    // be turned to face the value axis.
    QTest::newRow("value axis x") << Points{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}} << Indexes{0, 2, 1} << Points{}
                                  << QVector3D(1, 0, 0) << 3 << 1 << 3 << QVector3D(1, 0, 0) << 0;
    // The second triangle uses the NaN corner and goes as a whole. Its corner must go too, or the
    // vertex count would be 4 rather than 3.
    QTest::newRow("NaN corner left out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {NaN, 0, 0}} << Indexes{0, 1, 2, 0, 3, 1} << Points{} << up << 3
        << 1 << 3 << up << 0;
    QTest::newRow("infinite corner left out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::numeric_limits<float>::infinity()}}
        << Indexes{0, 1, 2, 0, 3, 1} << Points{} << up << 3 << 1 << 3 << up << 0;
    // Corners 1 and 3 are at one position. Once they are merged, the second triangle has two equal
    // corners and no area, and is dropped.
    QTest::newRow("repeated corner left out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}} << Indexes{0, 1, 2, 1, 3, 2} << Points{} << up << 3
        << 1 << 3 << up << 0;
    // -0 and 0 compare equal but differ in their bits, so a merge by raw bytes would give two
    // origins. Merged, the two triangles share the side from the origin to (1, 0, 0), and 6 sides
    // leave 4 open edges.
    QTest::newRow("both zeros one vertex")
        << Points{{-0.f, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}}
        << Indexes{0, 1, 2, 3, 4, 5} << Points{} << QVector3D() << 4 << 2 << 4 << QVector3D() << 0;
    // A flat triangle P M Q on the line of the side P Q of its neighbour P Q D: P Q D is split at M,
    // so the sides P M and M Q of the triangles below keep a neighbour.
    QTest::newRow("flat triangle splits its neighbour")
        << Points{{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0}} << Indexes{0, 1, 2, 0, 3, 1, 0, 4, 3, 3, 4, 1}
        << Points{} << up << 5 << 4 << 4 << up << 0;
    // The face 0, 1, 2 lies in z = 0 and winds towards +z, into the body, and the signed volume of
    // the input is -1/6. Each of the six edges has two triangles, so no edge is open and the piece
    // counts as closed.
    QTest::newRow("tetrahedron wound inwards, turned out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}} << Indexes{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2}
        << Points{} << QVector3D() << 4 << 4 << 0 << QVector3D() << 1;
    // A closed piece faces outwards even where the surface's own normals point in.
    QTest::newRow("tetrahedron with inward normals")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}} << Indexes{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}
        << Points{{1, 1, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}} << QVector3D() << 4 << 4 << 0 << QVector3D() << 1;
    // Of the three normals one is null and one holds a NaN, so only (0, 0, -1) can decide. The
    // triangle winds towards +z and has to be turned against its winding.
    QTest::newRow("open piece follows its own normals")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}} << Indexes{0, 1, 2}
        << Points{{0, 0, 0}, {NaN, 0, 0}, {0, 0, -1}} << QVector3D() << 3 << 1 << 3 << QVector3D(0, 0, -1) << 0;
}

void TestPrintableMesh::build()
{
    QFETCH(Points, vertices);
    QFETCH(Indexes, indexes);
    QFETCH(Points, normals);
    QFETCH(QVector3D, upwards);
    QFETCH(int, vertexCount);
    QFETCH(int, triangleCount);
    QFETCH(int, openEdgeCount);
    QFETCH(QVector3D, facing);
    QFETCH(int, volumeSign);

    // The flag tells build() that there is one normal for each vertex. The precision and the
    // choice of normals are left at their defaults.
    const PrintableMesh mesh = PrintableMesh::build(vertices, normals, indexes, !normals.isEmpty(), upwards);
    QCOMPARE(mesh.vertices.size(), vertexCount);
    QCOMPARE(mesh.triangleCount(), triangleCount);
    QCOMPARE(mesh.faceNormals.size(), triangleCount);
    QCOMPARE(mesh.vertexNormals.size(), vertexCount);
    QCOMPARE(openEdges(mesh), openEdgeCount);
    // The set drops repeats, so it is as large as the vertex list only if no two vertices share a
    // position.
    QSet<QString> positions;
    for (const QVector3D& v : mesh.vertices)
        positions << QStringLiteral("%1 %2 %3").arg(double(v.x())).arg(double(v.y())).arg(double(v.z()));
    QCOMPARE(positions.size(), vertexCount);
    // This comes before the loop below, which uses the indexes to read the vertex list.
    for (unsigned index : mesh.indexes)
        QVERIFY(index < unsigned(vertexCount));
    for (int t = 0; t < triangleCount; ++t) {
        const QVector3D& n = mesh.faceNormals[t];
        // A NaN length fails too, since a comparison with NaN is false.
        QVERIFY2(std::abs(n.length() - 1) < 1e-6f, qPrintable(QString::number(double(n.length()))));
        const QVector3D a = mesh.vertices[int(mesh.indexes[3 * t])];
        // The normal worked out again from the order of the corners must lie on the same side as
        // the stored one, so winding and normal agree. A triangle without area has a null cross
        // product and fails here.
        const QVector3D cross = QVector3D::crossProduct(mesh.vertices[int(mesh.indexes[3 * t + 1])] - a,
                                                         mesh.vertices[int(mesh.indexes[3 * t + 2])] - a);
        QVERIFY(QVector3D::dotProduct(cross, n) > 0);
        if (!facing.isNull())
            QVERIFY2(QVector3D::dotProduct(n, facing) > 0, qPrintable(QStringLiteral("triangle %1").arg(t)));
    }
    // Unit length is asked for also in the rows that pass no normals, or a null or NaN one, where
    // the input cannot simply be copied.
    for (const QVector3D& n : mesh.vertexNormals)
        QVERIFY(std::abs(n.length() - 1) < 1e-6f);
    if (volumeSign != 0)
        QVERIFY(signedVolume(mesh) * volumeSign > 0);
}

// Each surface gives two rows, one for each precision, with a digest in lower-case hex, the form
// toHex() returns. Any change of a list, even of the order of its vertices, needs new digests. The
// cubes have the same digest twice: both precisions give the same lists there.
void TestPrintableMesh::unchanged_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<bool>("sixDigits");
    QTest::addColumn<QByteArray>("digest");
    const struct
    {
        const char* surface;
        const char* full;
        const char* sixDigits;
    } cases[] = {
        {"gyroid", "e8018b6ef1d01c74104a023233c66ef0bfddee9258c1b20d2612073f54377331",
         "fe1f124dc5932ee5034c81e63a964282eac2456fb896c1e199fcdb782e6dcbb7"},
        {"sphere", "86e363b274d0297aa547ea66b8b97c26cce602a2b336cc884edc7268590ba007",
         "0aa5f883ba02c10dae3c3d73d439c055fb5ba40a864be5337e5eaf7b53a7d527"},
        {"blobs", "17023ae06f8a424bd1598339d9200e2070191795ffaf6fd5e7341b1f08cb2975",
         "3d9b3144593e99f9c04203da61cfffad3ad083940cdd9385776ecb1e78ed0d2f"},
        {"saddle", "9d5abdf840950da6486c9bbd57d9f961acc73fda704c9688650bca84ca8ed4db",
         "fb379166b205c02e2beea3b418d9bf366fff60784e67ec30c371cfdfb4a7af0f"},
        {"cylindrical", "1975daf06b1ddace78f954a075dbf6a3878b27bf492fa71d9a5d30c87a934544",
         "77a81f27eaa1f2469f9b177992f22b6dfc78f4d5b8ac403c0a3e9b7e80e2f9f2"},
        {"spherical", "6a25f8a5c46e07c0f520627b89f3663d00a4ae9c8c2e22f54face1639f24146e",
         "d835a530ae6c5c3e2c1b7325624ea9f6b03560177a8299bdf71ce1e5dc0abee2"},
        {"torus", "0f51ab280231f346fdb562d81bbde1fb2645a35d3308fb012ddfb2e0cf16224d",
         "dd54e6128129f64d5ca6277cc24f3b2fa522f436451b3f3a6f2d83ec04ca0b2c"},
        {"soup", "456ed75a871e1263326db44a67dda4ac6eacd395cf9df625e48a038ae4bd464b",
         "a684b40e1912a1acf4c1db34e9f744aaa0b152a9894477a8eae619aac52aac28"},
        {"soup with vertex normals", "e0167fc15f44ad58107166101af679c2c57cde29265ff579da627698e3c9938a",
         "81bc3a1670b4aac66cc2bd681d712e8974387beeee61cbd1ef01eb41236ea891"},
        {"large soup", "d444ac5e23e50e7ebe0d6c7b5398960c6770f28ef9e0b390bec679b262054e13",
         "5bc58976ba506b72361ee5e896c56cf9ff21c37cf6cccb3d859206b535b45ca8"},
        {"twisted strips", "c2d78fc06e3f99478b09df43c8ef45da1079cd28ba7d5fa8db64a69ce2894e38",
         "e2bc06c8bc49ab7cb3d9ac7d99493c631047f7046119daa6ef7c9e0211dc8a2b"},
        {"cubes", "fce256eadc833fc037cdbc08ff58480a0713f81a2216d983a8e879f919e3977b",
         "fce256eadc833fc037cdbc08ff58480a0713f81a2216d983a8e879f919e3977b"},
    };
    for (const auto& c : cases) {
        QTest::newRow(c.surface) << QString::fromLatin1(c.surface) << false << QByteArray(c.full);
        QTest::newRow(qPrintable(QStringLiteral("%1, six digits").arg(QLatin1String(c.surface))))
            << QString::fromLatin1(c.surface) << true << QByteArray(c.sixDigits);
    }
}

// Every list of the mesh, bit for bit, by its SHA-256: the lit drawing shows the vertex normals,
// which no file of a grid surface holds.
void TestPrintableMesh::unchanged()
{
    QFETCH(QString, surface);
    QFETCH(bool, sixDigits);
    QFETCH(QByteArray, digest);
    PlotsModel model;
    const Surface* source = ExportMeshes::add(model, surface);
    QVERIFY(source);
    // The same on the calling thread alone and in pieces on one to three workers or on as many
    // as there are cores.
    for (int threads : {1, 2, 4, 0}) {
        Surface::setMaximumWorkerThreads(threads);
        // Built directly rather than through fromSurface(), which could give a kept mesh again and
        // leave the later thread counts untested.
        const PrintableMesh mesh =
            PrintableMesh::build(source->vertices(), source->normals(), source->indexes(), source->normalsPerVertex(),
                                 source->upwards(), sixDigits ? PrintableMesh::SixDigits : PrintableMesh::FullPrecision);
        // The limit is static and outlives this test. It is put back before the check below,
        // because a failing QVERIFY2 returns from the function at once.
        Surface::setMaximumWorkerThreads(0);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The length goes in ahead of the bytes, so that an element moved from the end of one list
        // to the start of the next changes the digest.
        auto add = [&](const void* data, int count, int size) {
            hash.addData(reinterpret_cast<const char*>(&count), sizeof count);
            hash.addData(static_cast<const char*>(data), count * size);
        };
        // The order of these four calls is part of the digest.
        add(mesh.vertices.constData(), mesh.vertices.size(), sizeof(QVector3D));
        add(mesh.indexes.constData(), mesh.indexes.size(), sizeof(unsigned int));
        add(mesh.faceNormals.constData(), mesh.faceNormals.size(), sizeof(QVector3D));
        add(mesh.vertexNormals.constData(), mesh.vertexNormals.size(), sizeof(QVector3D));
        QVERIFY2(hash.result().toHex() == digest,
                 qPrintable(QStringLiteral("%1 threads: %2").arg(threads).arg(QLatin1String(hash.result().toHex()))));
    }
}

namespace {

// Compares by value, which is weaker than the digests above: 0 and -0 count as equal here.
bool sameMesh(const PrintableMesh& a, const PrintableMesh& b)
{
    return a.vertices == b.vertices && a.indexes == b.indexes && a.faceNormals == b.faceNormals
        && a.vertexNormals == b.vertexNormals;
}

} // namespace

// A surface's mesh is made once and given again while the surface is unchanged, with the
// normals asked for; a changed surface, or a hidden one shown again, gets its new mesh.
void TestPrintableMesh::keptWhileTheSurfaceIsUnchanged()
{
    PlotsModel model;
    Surface* sphere = ExportMeshes::add(model, QStringLiteral("sphere"));
    Surface* saddle = ExportMeshes::add(model, QStringLiteral("saddle"));
    QVERIFY(sphere && saddle);
    // Always builds anew, so it gives the mesh that a kept one has to match.
    auto fresh = [](const Surface& s, PrintableMesh::Precision precision, PrintableMesh::Normals normals) {
        return PrintableMesh::build(s.vertices(), s.normals(), s.indexes(), s.normalsPerVertex(), s.upwards(), precision,
                                    normals);
    };
    const PrintableMesh first = PrintableMesh::fromSurface(*sphere);
    QVERIFY(sameMesh(first, fresh(*sphere, PrintableMesh::FullPrecision, PrintableMesh::AllNormals)));
    // Kept: the very lists are given again.
    const PrintableMesh again = PrintableMesh::fromSurface(*sphere, PrintableMesh::FullPrecision, PrintableMesh::FaceNormals);
    // Compares addresses, since a mesh built again would have equal values as well. The first mesh
    // is still alive and holds its list, so a new list could not have landed at the same address.
    QCOMPARE(again.vertices.constData(), first.vertices.constData());
    // The kept mesh has vertex normals, but this call asked for the face normals alone.
    QVERIFY(again.vertexNormals.isEmpty());
    QCOMPARE(again.faceNormals, first.faceNormals);
    // Other surfaces and the text formats' precision have meshes of their own.
    QVERIFY(sameMesh(PrintableMesh::fromSurface(*saddle), fresh(*saddle, PrintableMesh::FullPrecision, PrintableMesh::AllNormals)));
    QVERIFY(sameMesh(PrintableMesh::fromSurface(*sphere, PrintableMesh::SixDigits),
                     fresh(*sphere, PrintableMesh::SixDigits, PrintableMesh::AllNormals)));
    // A new mesh of the surface.
    sphere->setGridResolution(30);
    // The new resolution is followed by update() before the mesh is asked for; the check of the
    // vertex count then shows that the old mesh was not given again.
    sphere->update(QVector3D(), QVector3D());
    const PrintableMesh changed = PrintableMesh::fromSurface(*sphere);
    QVERIFY(changed.vertices.size() != first.vertices.size());
    QVERIFY(sameMesh(changed, fresh(*sphere, PrintableMesh::FullPrecision, PrintableMesh::AllNormals)));
    // Only the face normals were kept: the vertex normals are made when asked for.
    Surface* blobs = ExportMeshes::add(model, QStringLiteral("blobs"));
    QVERIFY(blobs);
    // This must be the first request for this surface: after one for all normals, the kept mesh
    // would have the vertex normals already and the next line would prove nothing.
    QVERIFY(PrintableMesh::fromSurface(*blobs, PrintableMesh::FullPrecision, PrintableMesh::FaceNormals).vertexNormals.isEmpty());
    QVERIFY(sameMesh(PrintableMesh::fromSurface(*blobs), fresh(*blobs, PrintableMesh::FullPrecision, PrintableMesh::AllNormals)));
}

QTEST_MAIN(TestPrintableMesh)
#include "tst_printablemesh.moc"
