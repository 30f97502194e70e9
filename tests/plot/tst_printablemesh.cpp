// SPDX-License-Identifier: MIT
// The mesh the exporters write and the lit style draws, built from small meshes that show each
// fault a printer rejects.
#include "printablemesh.h"

#include <QSet>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

using Points = QVector<QVector3D>;
using Indexes = QVector<unsigned int>;
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(Indexes)

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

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
    QHash<QPair<unsigned, unsigned>, int> uses;
    for (int t = 0; t < mesh.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const unsigned u = mesh.indexes[3 * t + k], v = mesh.indexes[3 * t + (k + 1) % 3];
            ++uses[qMakePair(qMin(u, v), qMax(u, v))];
        }
    int open = 0;
    for (int n : uses)
        open += n == 1;
    return open;
}

} // namespace

class TestPrintableMesh : public QObject
{
    Q_OBJECT

private slots:
    void build_data();
    void build();
};

void TestPrintableMesh::build_data()
{
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<Indexes>("indexes");
    QTest::addColumn<Points>("normals"); // per vertex when not empty
    QTest::addColumn<QVector3D>("upwards");
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<int>("triangleCount");
    QTest::addColumn<int>("openEdgeCount");
    QTest::addColumn<QVector3D>("facing"); // every face normal towards it, unless null
    QTest::addColumn<int>("volumeSign");

    const QVector3D up(0, 0, 1);
    QTest::newRow("grid cell of opposite windings")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}} << Indexes{0, 1, 2, 3, 4, 5}
        << Points{} << up << 4 << 2 << 4 << up << 0;
    QTest::newRow("facing down, turned up") << Points{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}} << Indexes{0, 1, 2}
                                            << Points{} << up << 3 << 1 << 3 << up << 0;
    QTest::newRow("value axis x") << Points{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}} << Indexes{0, 2, 1} << Points{}
                                  << QVector3D(1, 0, 0) << 3 << 1 << 3 << QVector3D(1, 0, 0) << 0;
    QTest::newRow("NaN corner left out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {NaN, 0, 0}} << Indexes{0, 1, 2, 0, 3, 1} << Points{} << up << 3
        << 1 << 3 << up << 0;
    QTest::newRow("infinite corner left out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::numeric_limits<float>::infinity()}}
        << Indexes{0, 1, 2, 0, 3, 1} << Points{} << up << 3 << 1 << 3 << up << 0;
    QTest::newRow("repeated corner left out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}} << Indexes{0, 1, 2, 1, 3, 2} << Points{} << up << 3
        << 1 << 3 << up << 0;
    QTest::newRow("both zeros one vertex")
        << Points{{-0.f, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}}
        << Indexes{0, 1, 2, 3, 4, 5} << Points{} << QVector3D() << 4 << 2 << 4 << QVector3D() << 0;
    // A flat triangle P M Q on the line of the side P Q of its neighbour P Q D: P Q D is split at M,
    // so the sides P M and M Q of the triangles below keep a neighbour.
    QTest::newRow("flat triangle splits its neighbour")
        << Points{{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0}} << Indexes{0, 1, 2, 0, 3, 1, 0, 4, 3, 3, 4, 1}
        << Points{} << up << 5 << 4 << 4 << up << 0;
    QTest::newRow("tetrahedron wound inwards, turned out")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}} << Indexes{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2}
        << Points{} << QVector3D() << 4 << 4 << 0 << QVector3D() << 1;
    // A closed piece faces outwards even where the surface's own normals point in.
    QTest::newRow("tetrahedron with inward normals")
        << Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}} << Indexes{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}
        << Points{{1, 1, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}} << QVector3D() << 4 << 4 << 0 << QVector3D() << 1;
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

    const PrintableMesh mesh = PrintableMesh::build(vertices, normals, indexes, !normals.isEmpty(), upwards);
    QCOMPARE(mesh.vertices.size(), vertexCount);
    QCOMPARE(mesh.triangleCount(), triangleCount);
    QCOMPARE(mesh.faceNormals.size(), triangleCount);
    QCOMPARE(mesh.vertexNormals.size(), vertexCount);
    QCOMPARE(openEdges(mesh), openEdgeCount);
    QSet<QString> positions;
    for (const QVector3D& v : mesh.vertices)
        positions << QStringLiteral("%1 %2 %3").arg(double(v.x())).arg(double(v.y())).arg(double(v.z()));
    QCOMPARE(positions.size(), vertexCount);
    for (unsigned index : mesh.indexes)
        QVERIFY(index < unsigned(vertexCount));
    for (int t = 0; t < triangleCount; ++t) {
        const QVector3D& n = mesh.faceNormals[t];
        QVERIFY2(std::abs(n.length() - 1) < 1e-6f, qPrintable(QString::number(double(n.length()))));
        const QVector3D a = mesh.vertices[int(mesh.indexes[3 * t])];
        const QVector3D cross = QVector3D::crossProduct(mesh.vertices[int(mesh.indexes[3 * t + 1])] - a,
                                                         mesh.vertices[int(mesh.indexes[3 * t + 2])] - a);
        QVERIFY(QVector3D::dotProduct(cross, n) > 0);
        if (!facing.isNull())
            QVERIFY2(QVector3D::dotProduct(n, facing) > 0, qPrintable(QStringLiteral("triangle %1").arg(t)));
    }
    for (const QVector3D& n : mesh.vertexNormals)
        QVERIFY(std::abs(n.length() - 1) < 1e-6f);
    if (volumeSign != 0)
        QVERIFY(signedVolume(mesh) * volumeSign > 0);
}

QTEST_APPLESS_MAIN(TestPrintableMesh)
#include "tst_printablemesh.moc"
