// SPDX-License-Identifier: MIT
#include "marchingcubes.h"
#include "marchingcubestables.h"
#include "requirement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRunnable>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <cmath>
#include <functional>
#include <numeric>

namespace {

const char* const SystemPython = "/usr/bin/python3";

// A field without jumps, sampled as the slabs go; one that says it may jump somewhere is
// sampled whole first, for the pole pass.
class Field : public MarchingCubes
{
public:
    explicit Field(std::function<double(double, double, double)> f) : m_f(std::move(f)) {}
    double valueAt(double x, double y, double z) override { return m_f(x, y, z); }
    bool mayJumpWithin(double, double, double, double, double, double) override { return mayJump; }
    void setField(std::function<double(double, double, double)> f) { m_f = std::move(f); }
    bool mayJump = false;

private:
    std::function<double(double, double, double)> m_f;
};

// Values given per grid point, in grid order; the box is 0..n so grid index = coordinate.
class Samples : public MarchingCubes
{
public:
    Samples(const QVector<double>& values, int n) : m_values(values), m_n(n)
    {
        setRegion(0, n, 0, n, 0, n, n);
    }
    double valueAt(double x, double y, double z) override
    {
        return m_values[int(x) + (int(y) + int(z) * m_n) * m_n];
    }

private:
    QVector<double> m_values;
    int m_n;
};

double sphere(double x, double y, double z) { return x * x + y * y + z * z - 16; }

double torus(double x, double y, double z, double cx = 0, double big = 3, double small = 1)
{
    const double d = std::sqrt((x - cx) * (x - cx) + y * y) - big;
    return d * d + z * z - small * small;
}

double twoSpheres(double x, double y, double z)
{
    return std::min((x - 3) * (x - 3) + y * y + z * z - 4, (x + 3) * (x + 3) + y * y + z * z - 4);
}

// Two overlapping tori side by side: a closed surface of genus 2.
double doubleTorus(double x, double y, double z)
{
    return std::min(torus(x, y, z, -2.2, 2, 0.8), torus(x, y, z, 2.2, 2, 0.8));
}

double gyroid(double x, double y, double z)
{
    return std::sin(x) * std::cos(y) + std::sin(y) * std::cos(z) + std::sin(z) * std::cos(x);
}

struct MeshCheck
{
    int eulerCharacteristic = 0;
    QStringList faults;
};

// Welds vertices by index and checks that the mesh is an oriented 2-manifold: every edge lies
// in two triangles that run along it in opposite directions. An edge in a face of the box
// (onBoundary) may also lie in one triangle only: the rim of the surface. Counts V - E + F.
MeshCheck checkMesh(const MarchingCubes& mc, const std::function<bool(int, int)>& onBoundary)
{
    MeshCheck check;
    QHash<quint64, int> directed;
    QSet<int> used;
    const MeshTriangle* t = mc.triangles();
    for (int n = 0; n < mc.triangleCount(); ++n) {
        const int v[3] = { t[n].v1, t[n].v2, t[n].v3 };
        for (int e = 0; e < 3; ++e) {
            const int a = v[e], b = v[(e + 1) % 3];
            if (a < 0 || a >= mc.vertexCount() || a == b) {
                check.faults << QStringLiteral("triangle %1 has the index %2").arg(n).arg(a);
                continue;
            }
            used.insert(a);
            ++directed[quint64(quint32(a)) << 32 | quint32(b)];
        }
    }
    QSet<quint64> edges;
    for (auto it = directed.cbegin(); it != directed.cend(); ++it) {
        const int a = int(it.key() >> 32), b = int(it.key() & 0xffffffffu);
        const quint64 undirected = quint64(quint32(qMin(a, b))) << 32 | quint32(qMax(a, b));
        if (edges.contains(undirected))
            continue;
        edges.insert(undirected);
        const int forward = it.value();
        const int backward = directed.value(quint64(quint32(b)) << 32 | quint32(a));
        const bool boundary = onBoundary && onBoundary(a, b);
        const bool fine = (forward == 1 && backward == 1) || (boundary && forward + backward == 1);
        if (!fine && check.faults.size() < 10) {
            const MeshVertex& p = mc.vertices()[a];
            const MeshVertex& q = mc.vertices()[b];
            check.faults << QStringLiteral("edge (%1 %2 %3)-(%4 %5 %6): %7 forward, %8 backward")
                                .arg(p.x).arg(p.y).arg(p.z).arg(q.x).arg(q.y).arg(q.z)
                                .arg(forward).arg(backward);
        }
    }
    if (used.size() != mc.vertexCount())
        check.faults << QStringLiteral("%1 of %2 vertices in no triangle")
                            .arg(mc.vertexCount() - used.size()).arg(mc.vertexCount());
    check.eulerCharacteristic = mc.vertexCount() - edges.size() + mc.triangleCount();
    return check;
}

// Both ends on the same face of the box 0..last (coordinates equal grid indexes).
std::function<bool(int, int)> boxFaces(const MarchingCubes& mc, double last)
{
    return [&mc, last](int a, int b) {
        const MeshVertex& p = mc.vertices()[a];
        const MeshVertex& q = mc.vertices()[b];
        const double pc[3] = { p.x, p.y, p.z }, qc[3] = { q.x, q.y, q.z };
        for (int axis = 0; axis < 3; ++axis)
            for (double face : { 0.0, last })
                if (pc[axis] == face && qc[axis] == face)
                    return true;
        return false;
    };
}

bool systemPythonHas(const QString& module)
{
    if (!QFile::exists(SystemPython))
        return false;
    QProcess python;
    python.start(SystemPython, { "-c", "import " + module });
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit
        && python.exitCode() == 0;
}

QByteArray runPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(SystemPython, QStringList { "-c", script } + arguments);
    if (!python.waitForFinished(300000) || python.exitCode() != 0)
        return "failed: " + python.readAllStandardError();
    return python.readAllStandardOutput().trimmed();
}

} // namespace

class TestMarchingCubes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesMatchScikitImage();
    void linearFieldVertices_data();
    void linearFieldVertices();
    void closedSurfaces_data();
    void closedSurfaces();
    void randomFieldsHaveNoCracks();
    void highFrequencyFields_data();
    void highFrequencyFields();
    void everySubCaseOfEveryEntryIsClean();
    void tunnels_data();
    void tunnels();
    void flatCoversOnSharedFaces_data();
    void flatCoversOnSharedFaces();
    void nanSamplesGiveNoInvalidIndex();
    void tooSmallGridIsEmpty();
    void poleEdgesAreNoCrossings_data();
    void poleEdgesAreNoCrossings();
    void countsMatchScikitImage_data();
    void countsMatchScikitImage();
    void outputUnchanged_data();
    void outputUnchanged();
    void threadCountsGiveOneMesh_data();
    void threadCountsGiveOneMesh();
    void reusedExtractorGivesTheSameMesh();
    void allocationFailure_data();
    void allocationFailure();
    void workersThatNeverStart();
};

// Our transcription against the copy of the published tables in scikit-image; the only
// differences allowed are the entries we corrected.
void TestMarchingCubes::tablesMatchScikitImage()
{
    ZORVAN_REQUIRE(systemPythonHas("skimage.measure._marching_cubes_lewiner_luts"),
                   "scikit-image for /usr/bin/python3 (python3-skimage)");

    QTemporaryDir dir;
    QFile dump(dir.filePath("tables.txt"));
    QVERIFY(dump.open(QIODevice::WriteOnly));
    for (int t = 0; t < McTables::tableCount; ++t) {
        const McTables::TableInfo& table = McTables::tables[t];
        QByteArray line = QByteArray(table.name) + ' ' + QByteArray::number(table.shape[0]) + ' '
            + QByteArray::number(table.shape[1]) + ' ' + QByteArray::number(table.shape[2]);
        for (int n = 0; n < table.size; ++n)
            line += ' ' + QByteArray::number(table.data[n]);
        dump.write(line + '\n');
    }
    dump.close();

    const QString script = QStringLiteral(R"(
import base64, sys
import numpy as np
from skimage.measure import _marching_cubes_lewiner_luts as luts
for line in open(sys.argv[1]):
    name, a, b, c, *values = line.split()
    shape, text = getattr(luts, name.upper())
    ref = np.frombuffer(base64.decodebytes(text.encode()), dtype='int8').reshape(shape)
    ours = [int(v) for v in values]
    full = tuple(shape) + (1,) * (3 - len(shape))
    if full != (int(a), int(b), int(c)):
        print(name, 'shape', shape)
        continue
    for i, (x, y) in enumerate(zip(ref.ravel().tolist(), ours)):
        if x != y:
            print(name, i, x, y)
)");
    const QByteArray out = runPython(script, { dump.fileName() });
    QVERIFY2(!out.startsWith("failed"), out.constData());

    QStringList expected;
    for (int m = 0; m < McTables::correctionCount; ++m) {
        const McTables::Correction& correction = McTables::corrections[m];
        expected << QStringLiteral("%1 %2 %3 %4").arg(correction.table).arg(correction.index)
                        .arg(correction.published).arg(correction.value);
    }
    const QStringList differences = QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(differences, expected);
}

// A linear field: every vertex lies where the field vanishes on its edge and carries the
// field's unit gradient, also on the first and last samples (one-sided differences), to the
// single precision the mesh is kept in.
void TestMarchingCubes::linearFieldVertices_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::addColumn<int>("vertices");

    QTest::newRow("plane x=0.3") << 1.0 << 0.0 << 0.0 << -0.3 << 64 * 64;
    QTest::newRow("plane -x=-0.3") << -1.0 << 0.0 << 0.0 << 0.3 << 64 * 64;
    QTest::newRow("oblique") << 1.0 << 2.0 << -1.0 << 0.1 << -1;
}

void TestMarchingCubes::linearFieldVertices()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    QFETCH(int, vertices);

    Field mc([=](double x, double y, double z) { return a * x + b * y + c * z + d; });
    mc.setRegion(-1, 1, -1, 1, -1, 1);
    mc.buildTriangles();
    QVERIFY(mc.triangleCount() > 0);
    if (vertices >= 0)
        QCOMPARE(mc.vertexCount(), vertices);
    const double length = std::sqrt(a * a + b * b + c * c);
    for (int n = 0; n < mc.vertexCount(); ++n) {
        const MeshVertex& v = mc.vertices()[n];
        QVERIFY(std::fabs(a * v.x + b * v.y + c * v.z + d) < 4e-7);
        QVERIFY(std::fabs(v.nx - a / length) < 1e-7);
        QVERIFY(std::fabs(v.ny - b / length) < 1e-7);
        QVERIFY(std::fabs(v.nz - c / length) < 1e-7);
    }
    const MeshCheck check = checkMesh(mc, nullptr);
    QVERIFY(check.faults.size() > 0); // an open sheet: its rim edges lie in one triangle
}

void TestMarchingCubes::closedSurfaces_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("euler");

    QTest::newRow("sphere") << 0 << 2;
    QTest::newRow("torus") << 1 << 0;
    QTest::newRow("two separated spheres") << 2 << 4;
    QTest::newRow("genus 2") << 3 << -2;
}

// Surfaces inside the box are closed oriented 2-manifolds with the Euler characteristic of
// their shape, and the winding of every triangle agrees with the gradient normals.
void TestMarchingCubes::closedSurfaces()
{
    QFETCH(int, shape);
    QFETCH(int, euler);

    const std::function<double(double, double, double)> fields[] = {
        sphere, [](double x, double y, double z) { return torus(x, y, z); }, twoSpheres,
        doubleTorus,
    };
    Field mc(fields[shape]);
    mc.setRegion(-6, 6, -6, 6, -6, 6);
    mc.buildTriangles();
    QVERIFY(mc.triangleCount() > 1000);

    const MeshCheck check = checkMesh(mc, nullptr);
    QVERIFY2(check.faults.isEmpty(), qPrintable(check.faults.join('\n')));
    QCOMPARE(check.eulerCharacteristic, euler);

    int along = 0, against = 0;
    for (int n = 0; n < mc.triangleCount(); ++n) {
        const MeshTriangle& t = mc.triangles()[n];
        const MeshVertex& p = mc.vertices()[t.v1];
        const MeshVertex& q = mc.vertices()[t.v2];
        const MeshVertex& r = mc.vertices()[t.v3];
        const double u[3] = { q.x - p.x, q.y - p.y, q.z - p.z };
        const double w[3] = { r.x - p.x, r.y - p.y, r.z - p.z };
        const double face[3] = { u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0] };
        const double dot = face[0] * (p.nx + q.nx + r.nx) + face[1] * (p.ny + q.ny + r.ny)
            + face[2] * (p.nz + q.nz + r.nz);
        (dot > 0 ? along : against) += 1;
    }
    QVERIFY2(along == 0 || against == 0,
             qPrintable(QStringLiteral("%1 triangles wound along the gradient, %2 against")
                            .arg(along).arg(against)));
}

// Random samples on small grids reach every sub-case of the tables; between neighbouring cubes
// the mesh never has a crack, a doubled face or a flipped triangle.
void TestMarchingCubes::randomFieldsHaveNoCracks()
{
    QRandomGenerator random(20030801);
    const int n = 5;
    int counts[MarchingCubes::SubCaseCount][12] = {};
    for (int round = 0; round < 20000; ++round) {
        QVector<double> values(n * n * n);
        for (double& v : values)
            v = random.generateDouble() * 2 - 1;
        Samples mc(values, n);
        mc.buildTriangles();
        const MeshCheck check = checkMesh(mc, boxFaces(mc, n - 1));
        if (!check.faults.isEmpty()) {
            QString grid;
            for (double v : values)
                grid += QString::number(v, 'g', 17) + ' ';
            QFAIL(qPrintable(check.faults.join('\n') + "\nsamples: " + grid));
        }
        for (int s = 0; s < MarchingCubes::SubCaseCount; ++s)
            for (int v = 0; v < MarchingCubes::variantCount(MarchingCubes::SubCase(s)); ++v)
                counts[s][v] += mc.subCaseCount(MarchingCubes::SubCase(s), v);
    }
    QStringList missing;
    for (int s = 0; s < MarchingCubes::SubCaseCount; ++s)
        for (int v = 0; v < MarchingCubes::variantCount(MarchingCubes::SubCase(s)); ++v)
            if (counts[s][v] == 0)
                missing << QStringLiteral("%1/%2").arg(s).arg(v);
    QVERIFY2(missing.isEmpty(), qPrintable("sub-cases never reached: " + missing.join(", ")));
}

void TestMarchingCubes::highFrequencyFields_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("samples");

    // About two samples per wave: many cubes of case 13 whose face deciders are all but zero.
    QTest::newRow("sin(10x)sin(10y)sin(10z), regression: -1 row taken as a sub-case") << 10.0 << 64;
    QTest::newRow("sin(5x)sin(5y)sin(5z)") << 5.0 << 64;
    QTest::newRow("sin(20x)sin(20y)sin(20z)") << 20.0 << 48;
}

// Fields that change sign about every sample over ±6: every cube reads its tables within their
// bounds (the sanitizer build watches), and every triangle joins three distinct vertices.
void TestMarchingCubes::highFrequencyFields()
{
    QFETCH(double, frequency);
    QFETCH(int, samples);

    Field mc([=](double x, double y, double z) {
        return std::sin(frequency * x) * std::sin(frequency * y) * std::sin(frequency * z);
    });
    mc.setRegion(-6, 6, -6, 6, -6, 6, samples);
    mc.buildTriangles();
    QVERIFY(mc.subCaseCount(MarchingCubes::Case13_1) + mc.subCaseCount(MarchingCubes::Case13_1_)
            > 0);
    for (int n = 0; n < mc.triangleCount(); ++n) {
        const MeshTriangle& t = mc.triangles()[n];
        for (int v : { t.v1, t.v2, t.v3 })
            QVERIFY(v >= 0 && v < mc.vertexCount());
        QVERIFY(t.v1 != t.v2 && t.v2 != t.v3 && t.v1 != t.v3);
    }
}

// Each of the 254 crossing lookup entries in the middle of a 4 × 4 × 4 grid, with random
// magnitudes: whatever sub-case the tests pick, it fits its random neighbours without a crack.
void TestMarchingCubes::everySubCaseOfEveryEntryIsClean()
{
    QRandomGenerator random(33);
    const int n = 4;
    const int corners[8][3] = { { 1, 1, 1 }, { 2, 1, 1 }, { 2, 2, 1 }, { 1, 2, 1 },
                                { 1, 1, 2 }, { 2, 1, 2 }, { 2, 2, 2 }, { 1, 2, 2 } };
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer each round costs some fifty times more; fewer rounds still
    // reach every entry with many neighbourhoods, and the optimised build runs them all.
    const int rounds = 40;
#else
    const int rounds = 300;
#endif
    for (int entry = 1; entry < 255; ++entry) {
        for (int round = 0; round < rounds; ++round) {
            QVector<double> values(n * n * n);
            for (double& v : values)
                v = random.generateDouble() * 2 - 1;
            for (int c = 0; c < 8; ++c) {
                double& v = values[corners[c][0] + (corners[c][1] + corners[c][2] * n) * n];
                v = (entry >> c & 1 ? 1 : -1) * (0.001 + random.generateDouble());
            }
            Samples mc(values, n);
            mc.buildTriangles();
            const MeshCheck check = checkMesh(mc, boxFaces(mc, n - 1));
            if (!check.faults.isEmpty()) {
                QString grid;
                for (double v : values)
                    grid += QString::number(v, 'g', 17) + ' ';
                QFAIL(qPrintable(QStringLiteral("entry %1: ").arg(entry)
                                 + check.faults.join('\n') + "\nsamples: " + grid));
            }
        }
    }
}

void TestMarchingCubes::tunnels_data()
{
    QTest::addColumn<QVector<double>>("corners");
    QTest::addColumn<int>("subCase");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("euler");

    // Corner values whose trilinear field joins, inside the cube, two parts that every face
    // separates, so that a tube appears (checked on a fine sampling of the field). The
    // published interior test misses all of these.
    QTest::newRow("6.1.2") << QVector<double> { 0.2, -1, 1, -1, 1, -0.01, -0.2, -0.01 }
                           << int(MarchingCubes::Case6_1_2) << 1 << 0;
    QTest::newRow("6.1.2 again")
        << QVector<double> { 0.117, -0.537, 0.937, -0.219, 0.156, -0.095, -0.055, -0.063 }
        << int(MarchingCubes::Case6_1_2) << 1 << 0;
    QTest::newRow("7.4.2")
        << QVector<double> { -0.354, 0.615, -0.103, 0.065, 0.717, -0.385, -0.354, -0.115 }
        << int(MarchingCubes::Case7_4_2) << 1 << 0;
    QTest::newRow("12.1.2")
        << QVector<double> { 0.067, -0.632, 0.248, 0.998, -0.451, 0.808, -0.320, -0.117 }
        << int(MarchingCubes::Case12_1_2) << 1 << 0;
    QTest::newRow("13.5.2: a tube and a disc")
        << QVector<double> { -0.145, 0.358, -0.499, 0.228, 0.288, -0.428, 0.060, -0.384 }
        << int(MarchingCubes::Case13_5_2) << 2 << 1;
}

void TestMarchingCubes::tunnels()
{
    QFETCH(QVector<double>, corners);
    QFETCH(int, subCase);
    QFETCH(int, pieces);
    QFETCH(int, euler);

    // One cube: corner n at the grid point of its bits (x, y, z).
    const int cornerAt[8] = { 0, 1, 3, 2, 4, 5, 7, 6 };
    QVector<double> values(8);
    for (int c = 0; c < 8; ++c)
        values[cornerAt[c]] = corners[c];
    Samples mc(values, 2);
    mc.buildTriangles();
    int taken = 0;
    for (int v = 0; v < MarchingCubes::variantCount(MarchingCubes::SubCase(subCase)); ++v)
        taken += mc.subCaseCount(MarchingCubes::SubCase(subCase), v);
    QCOMPARE(taken, 1);

    QVector<int> parent(mc.vertexCount());
    std::iota(parent.begin(), parent.end(), 0);
    const std::function<int(int)> root = [&](int v) {
        return parent[v] == v ? v : parent[v] = root(parent[v]);
    };
    for (int t = 0; t < mc.triangleCount(); ++t) {
        const MeshTriangle& triangle = mc.triangles()[t];
        parent[root(triangle.v1)] = root(triangle.v2);
        parent[root(triangle.v2)] = root(triangle.v3);
    }
    int found = 0;
    for (int v = 0; v < mc.vertexCount(); ++v)
        found += root(v) == v;
    QCOMPARE(found, pieces);
    const MeshCheck check = checkMesh(mc, boxFaces(mc, 1));
    QVERIFY2(check.faults.isEmpty(), qPrintable(check.faults.join('\n')));
    QCOMPARE(check.eulerCharacteristic, euler);
}

// Grids where two tunnel cubes lay flat triangles on the face they share (one triangle each,
// or a quad split along different diagonals): the covers cancel and the mesh stays a manifold.
void TestMarchingCubes::flatCoversOnSharedFaces_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("7.4.2 beside 7.4.2") << "marchingcubes-flat-triangles.txt";
    QTest::newRow("12.1.2 beside 7.4.2") << "marchingcubes-flat-quads.txt";
}

void TestMarchingCubes::flatCoversOnSharedFaces()
{
    QFETCH(QString, file);
    QFile data(QStringLiteral(ZORVAN_TEST_DATA "/") + file);
    QVERIFY(data.open(QIODevice::ReadOnly | QIODevice::Text));
    QVector<double> values;
    for (const QByteArray& word : data.readAll().simplified().split(' '))
        values << word.toDouble();
    QCOMPARE(values.size(), 125);

    Samples mc(values, 5);
    mc.buildTriangles();
    QVERIFY(mc.subCaseCount(MarchingCubes::Case7_4_2) > 0);
    const MeshCheck check = checkMesh(mc, boxFaces(mc, 4));
    QVERIFY2(check.faults.isEmpty(), qPrintable(check.faults.join('\n')));
}

void TestMarchingCubes::nanSamplesGiveNoInvalidIndex()
{
    Field mc([](double x, double y, double z) {
        return x > 0.5 ? std::nan("") : x * x + y * y + z * z - 1;
    });
    mc.setRegion(-2, 2, -2, 2, -2, 2, 16);
    mc.buildTriangles();
    QVERIFY(mc.triangleCount() > 0);
    for (int n = 0; n < mc.triangleCount(); ++n) {
        const MeshTriangle& t = mc.triangles()[n];
        for (int v : { t.v1, t.v2, t.v3 })
            QVERIFY(v >= 0 && v < mc.vertexCount());
    }
}

void TestMarchingCubes::tooSmallGridIsEmpty()
{
    Field mc(sphere);
    for (int samples : { 0, 1, -5 }) {
        mc.setRegion(-6, 6, -6, 6, -6, 6, samples);
        mc.buildTriangles();
        QCOMPARE(mc.vertexCount(), 0);
        QCOMPARE(mc.triangleCount(), 0);
    }
}

// 1/(a - 0.05) - 1 along one axis a: a zero at a = 1.05 and a pole at a = 0.05, which the
// field reports for the segments and boxes that reach it.
class PoleField : public MarchingCubes
{
public:
    PoleField(int axis, bool boxSaysNo) : m_axis(axis), m_boxSaysNo(boxSaysNo) {}
    double valueAt(double x, double y, double z) override
    {
        const double at[3] = {x, y, z};
        return 1 / (at[m_axis] - Pole) - 1;
    }
    bool mayJumpAlong(double x0, double y0, double z0, double x1, double y1, double z1) override
    {
        ++edgesAsked;
        return spans(x0, y0, z0, x1, y1, z1);
    }
    bool mayJumpWithin(double x0, double y0, double z0, double x1, double y1, double z1) override
    {
        return !m_boxSaysNo && spans(x0, y0, z0, x1, y1, z1);
    }
    static constexpr double Pole = 0.05;
    int edgesAsked = 0;

private:
    bool spans(double x0, double y0, double z0, double x1, double y1, double z1) const
    {
        const double lows[3] = {x0, y0, z0}, highs[3] = {x1, y1, z1};
        return std::min(lows[m_axis], highs[m_axis]) <= Pole && Pole <= std::max(lows[m_axis], highs[m_axis]);
    }
    int m_axis;
    bool m_boxSaysNo;
};

void TestMarchingCubes::poleEdgesAreNoCrossings_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("boxSaysNo");
    // Rows run along x: a pole across y or z lies between rows that each have one sign
    // throughout. Above 64 samples the rows are classified in parallel slabs.
    for (int samples : {40, 100}) {
        for (int axis = 0; axis < 3; ++axis)
            QTest::addRow("pole across %c, %d samples", "xyz"[axis], samples) << axis << samples << false;
    }
    QTest::newRow("the box says no jump") << 2 << 40 << true;
}

// Sign changes through a pole make no surface, also when every grid row has one sign; a field
// whose box cannot jump is asked about no edge.
void TestMarchingCubes::poleEdgesAreNoCrossings()
{
    QFETCH(int, axis);
    QFETCH(int, samples);
    QFETCH(bool, boxSaysNo);
    PoleField mc(axis, boxSaysNo);
    mc.setRegion(-2, 2, -2, 2, -2, 2, samples);
    mc.buildTriangles();
    QVERIFY(mc.isComplete());
    if (boxSaysNo)
        QCOMPARE(mc.edgesAsked, 0);
    int onPole = 0, onZero = 0;
    for (int v = 0; v < mc.vertexCount(); ++v) {
        const MeshVertex& p = mc.vertices()[v];
        const double a = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        onPole += std::fabs(a - PoleField::Pole) < 0.1;
        onZero += std::fabs(a - (PoleField::Pole + 1)) < 0.1;
    }
    QVERIFY(onZero >= samples * samples);
    if (boxSaysNo) {
        QVERIFY(onPole > 0);
    } else {
        QCOMPARE(onPole, 0);
        QCOMPARE(onZero, mc.vertexCount());
    }
}

void TestMarchingCubes::countsMatchScikitImage_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("sphere") << 0;
    QTest::newRow("torus") << 1;
    QTest::newRow("gyroid") << 2;
}

// The same 64³ samples (single precision, as scikit-image works) give as many vertices and
// triangles as scikit-image's implementation of the same method.
void TestMarchingCubes::countsMatchScikitImage()
{
    QFETCH(int, shape);
    ZORVAN_REQUIRE(systemPythonHas("skimage.measure"),
                   "scikit-image for /usr/bin/python3 (python3-skimage)");

    const std::function<double(double, double, double)> fields[] = {
        sphere, [](double x, double y, double z) { return torus(x, y, z); }, gyroid,
    };
    const int n = 64;
    QVector<float> samples(n * n * n);
    const double step = 12.0 / n;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                double v = fields[shape](-6 + i * step, -6 + j * step, -6 + k * step);
                if (std::fabs(v) < 1.1920928955078125e-7)
                    v = 1.1920928955078125e-7;
                samples[i + (j + k * n) * n] = float(v);
            }

    QTemporaryDir dir;
    QFile file(dir.filePath("samples.f32"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(samples.constData()), samples.size() * sizeof(float));
    file.close();

    const QString script = QStringLiteral(R"(
import sys
import numpy as np
from skimage.measure import marching_cubes
volume = np.fromfile(sys.argv[1], dtype=np.float32).reshape((64, 64, 64))
verts, faces, normals, values = marching_cubes(volume, 0.0, method='lewiner')
print(len(verts), len(faces))
)");
    const QByteArray out = runPython(script, { file.fileName() });
    QVERIFY2(!out.startsWith("failed"), out.constData());
    const QList<QByteArray> counts = out.split(' ');
    QCOMPARE(counts.size(), 2);

    QVector<double> values(samples.size());
    std::copy(samples.cbegin(), samples.cend(), values.begin());
    Samples mc(values, n);
    mc.buildTriangles();
    QCOMPARE(mc.vertexCount(), counts[0].toInt());
    QCOMPARE(mc.triangleCount(), counts[1].toInt());
}

namespace {

// The mesh as a surface stores it (positions, normals and indexes), bit for bit and in order.
QByteArray meshDigest(MarchingCubes& mc)
{
    QVector<QVector3D> vertices, normals;
    QVector<unsigned int> indexes;
    if (!mc.writeMesh(vertices, normals, indexes))
        return "out of memory";
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(reinterpret_cast<const char*>(vertices.constData()), vertices.size() * int(sizeof(QVector3D)));
    hash.addData(reinterpret_cast<const char*>(normals.constData()), normals.size() * int(sizeof(QVector3D)));
    hash.addData(reinterpret_cast<const char*>(indexes.constData()), indexes.size() * int(sizeof(unsigned)));
    return hash.result().toHex().left(16);
}

double sines(double x, double y, double z) { return std::sin(10 * x) * std::sin(10 * y) * std::sin(10 * z); }

double halfNan(double x, double y, double z)
{
    return x > 0.5 ? std::nan("") : x * x + y * y + z * z - 16;
}

// NaN below the sphere's samples along x: its vertices towards them are left out.
double nanBelow(double x, double y, double z)
{
    return x < -0.5 ? std::nan("") : x * x + y * y + z * z - 16;
}

// Infinite samples above y = 2.
double infinities(double x, double y, double z)
{
    const double r = x * x + y * y + z * z - 16;
    return y > 2 ? r * HUGE_VAL : r;
}

// Shape 6 stands for random samples.
const std::function<double(double, double, double)> DigestFields[] = {
    sphere, [](double x, double y, double z) { return torus(x, y, z); }, gyroid, doubleTorus,
    sines, halfNan, nullptr, nanBelow, infinities,
};

// The mesh of a field over ±6 (shape other than 6), or of seeded random samples in −1..1 (shape 6; on
// grids below 8³, of 3000 such grids one after another, to reach every sub-case).
QByteArray digestOf(Field* reuse, int shape, int samples, quint32 seed)
{
    if (shape != 6) {
        Field field(DigestFields[shape]);
        Field* mc = reuse ? reuse : &field;
        mc->setField(DigestFields[shape]);
        mc->setRegion(-6, 6, -6, 6, -6, 6, samples);
        mc->buildTriangles();
        return meshDigest(*mc);
    }
    QRandomGenerator random(seed);
    QByteArray digests;
    for (int round = 0; round < (samples < 8 ? 3000 : 1); ++round) {
        QVector<double> values(samples * samples * samples);
        for (double& v : values)
            v = random.generateDouble() * 2 - 1;
        Samples mc(values, samples);
        mc.buildTriangles();
        digests += meshDigest(mc);
    }
    return samples < 8 ? QCryptographicHash::hash(digests, QCryptographicHash::Sha1).toHex().left(16)
                       : digests;
}

} // namespace

void TestMarchingCubes::outputUnchanged_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QByteArray>("digest");

    // Digests of the meshes as the extractor gave them when it sampled the whole grid first and
    // kept every vertex in double precision until the surface copied it: every change must
    // keep them. Above 64 samples the grid is sampled and extracted in parallel slabs, whose
    // layers do not divide evenly.
    const char* const names[] = { "sphere", "torus", "gyroid", "genus 2", "sin 10", "half NaN",
                                  "random", "NaN below", "infinities" };
    const struct { int shape, samples; const char* digest; } rows[] = {
        { 0, 64, "3e75c1d92ca931ba" },
        { 1, 64, "dc7791ab801fd473" },
        { 2, 64, "1d0fdb5b26564add" },
        { 3, 64, "b6a203f0dd927b3f" },
        { 4, 64, "3935ae413505ae84" },
        { 5, 16, "1d8de3e7250fb67f" },
        { 5, 64, "65c3ed56bf1582f5" },
        { 6, 5, "94457e62dd162cd2" },
        { 6, 24, "cf0e3add2d8457dc" },
        { 2, 2, "da39a3ee5e6b4b0d" },
        { 2, 3, "0544e75ca1f56755" },
        { 0, 100, "111ce9251f6b060e" },
        { 2, 130, "ecb6518de4db4063" },
        { 4, 97, "413bef0f372890c8" },
        { 5, 80, "4302f62a5ee9fcea" },
        { 6, 70, "7a21af61b1d07543" },
        { 7, 64, "0b809d4a6d2a4d51" },
        { 7, 100, "bb216adbeb92e2c9" },
        { 8, 64, "874958e551d76c3d" },
        { 8, 90, "969eef5bc55f6b29" },
        { 4, 200, "04c0390030f0c8bd" },
        { 2, 257, "411661a223110d22" },
        { 6, 131, "a7aa07c30f14b1e7" },
        { 0, 67, "75539cf040cf2cb8" },
    };
    for (const auto& row : rows)
        QTest::addRow("%s %d", names[row.shape], row.samples)
            << row.shape << row.samples << QByteArray(row.digest);
}

void TestMarchingCubes::outputUnchanged()
{
    QFETCH(int, shape);
    QFETCH(int, samples);
    QFETCH(QByteArray, digest);
    QCOMPARE(digestOf(nullptr, shape, samples, quint32(samples)), digest);
    if (shape == 6)
        return;
    // Sampled whole first, as for a field that may jump, the grid gives the same mesh.
    Field whole(DigestFields[shape]);
    whole.mayJump = true;
    whole.setRegion(-6, 6, -6, 6, -6, 6, samples);
    whole.buildTriangles();
    QCOMPARE(meshDigest(whole), digest);
}

void TestMarchingCubes::threadCountsGiveOneMesh_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("samples");
    QTest::newRow("sin 10 97") << 4 << 97;
    QTest::newRow("half NaN 80") << 5 << 80;
    QTest::newRow("NaN below 100") << 7 << 100;
    QTest::newRow("genus 2 129") << 3 << 129;
}

// Any number of threads, and so of slabs, down to slabs of a few layers each, gives the mesh of
// one thread; the samples are let go layer by layer, so that no more than a few layers per
// thread are held at once, and none after the extraction.
void TestMarchingCubes::threadCountsGiveOneMesh()
{
    QFETCH(int, shape);
    QFETCH(int, samples);
    const auto build = [&](Field& field, int threads) {
        field.setMaximumThreads(threads);
        field.setRegion(-6, 6, -6, 6, -6, 6, samples);
        field.buildTriangles();
        return meshDigest(field);
    };
    Field field(DigestFields[shape]);
    const QByteArray one = build(field, 1);
    const size_t layer = size_t(samples) * size_t(samples) * (sizeof(double) + 1);
    QVERIFY(field.peakSampleBytes() <= 4 * layer);
    for (int threads : { 2, 5, 12, 40 }) {
        QCOMPARE(build(field, threads), one);
        QVERIFY(field.isComplete());
        QVERIFY2(field.peakSampleBytes() <= size_t(threads) * 12 * layer,
                 qPrintable(QString::number(double(field.peakSampleBytes()) / double(layer))));
        QCOMPARE(field.bytesHeld(), size_t(samples) * size_t(samples));
    }
    // Beyond a budget of layers those a neighbouring slab still needs are let go and sampled
    // again when it reaches them: the same samples, the same mesh.
    // Whether any layer is let go depends on how the slabs meet: a few runs make it certain.
    field.setLayerBudget(1);
    int resampled = 0;
    for (int run = 0; run < 6 && (run < 2 || resampled == 0); ++run) {
        QCOMPARE(build(field, run % 2 ? 3 : 12), one);
        QVERIFY(field.isComplete());
        resampled += field.resampledLayers();
    }
    QVERIFY(resampled > 0);
    field.setLayerBudget(0);
}

// One extractor taken through several grid sizes and fields gives each time the mesh a fresh
// one gives.
void TestMarchingCubes::reusedExtractorGivesTheSameMesh()
{
    Field reused(sphere);
    const int steps[][2] = { { 0, 64 }, { 2, 64 }, { 0, 32 }, { 2, 80 }, { 5, 64 }, { 1, 64 } };
    for (const auto& step : steps) {
        const QByteArray fresh = digestOf(nullptr, step[0], step[1], 0);
        QCOMPARE(digestOf(&reused, step[0], step[1], 0), fresh);
    }
}

void TestMarchingCubes::allocationFailure_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("threads");

    QTest::newRow("serial grid") << 64 << 1;
    QTest::newRow("parallel slabs") << 100 << 4;
}

// Every allocation of an update fails in turn, as when memory runs out at that point: the
// update says it is incomplete and leaves no mesh, or only that of a smaller grid, never a
// crash; once every allocation succeeds the mesh is the one a fresh extractor gives.
void TestMarchingCubes::allocationFailure()
{
    QFETCH(int, samples);
    QFETCH(int, threads);
    const QByteArray whole = digestOf(nullptr, 0, samples, 0);
    Field field(sphere);
    field.setMaximumThreads(threads);
    int failures = 0;
    for (int after = 0;; ++after) {
        MarchingCubes::failAllocationsAfter(after);
        field.setRegion(-6, 6, -6, 6, -6, 6, samples);
        field.buildTriangles();
        MarchingCubes::failAllocationsAfter(-1);
        if (field.isComplete())
            break;
        ++failures;
        QVERIFY(after < 1000);
        // A smaller grid keeps its step: only the grid of the lower corner of the box is left.
        for (int v = 0; v < field.vertexCount(); ++v)
            QVERIFY(field.vertices()[v].x < 0 && field.vertices()[v].y < 0);
    }
    QVERIFY(failures >= 5);
    QCOMPARE(meshDigest(field), whole);
}

// A pool whose only thread is taken: the workers handed to it never start, and the calling
// thread does all the work without waiting for them, with the mesh of any other run.
void TestMarchingCubes::workersThatNeverStart()
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore release;
    pool.start(QRunnable::create([&release] { release.acquire(); }));

    const QByteArray expected = digestOf(nullptr, 2, 130, 0);
    Field field(DigestFields[2]);
    field.setThreadPool(&pool);
    field.setMaximumThreads(8);
    field.setRegion(-6, 6, -6, 6, -6, 6, 130);
    field.buildTriangles();
    QVERIFY(field.isComplete());
    QCOMPARE(meshDigest(field), expected);
    release.release();
    pool.waitForDone();
}

QTEST_GUILESS_MAIN(TestMarchingCubes)
#include "tst_marchingcubes.moc"
