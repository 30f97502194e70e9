// Surfaces written by `zorvan plot --3d -o FILE.stl|FILE.x3d`, read back by independent readers
// (numpy-stl, admesh, xmllint), with no display; and the failures that keep an old file.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "../readonlyfile.h"

#include <memory>


namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// No display at all: the geometry writers need none.
QProcessEnvironment headless()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

Run tool(const QStringList& arguments)
{
    return run(QStringLiteral(ZORVAN_TOOL), arguments);
}

// The mesh the plotters compute for `formula`, as `zorvan geometry` prints it.
struct Mesh
{
    int vertices = -1;
    int normals = -1;
    int indexes = -1;
};

Mesh geometryOf(const QString& formula, const QStringList& options = {})
{
    Mesh mesh;
    const Run r = tool(QStringList{QStringLiteral("geometry"), QStringLiteral("--3d")} + options
                       + QStringList{formula});
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    if (r.status != 0 || !json.contains(QStringLiteral("indexes")))
        return mesh;
    mesh.vertices = json.value(QStringLiteral("vertices")).toArray().size();
    mesh.normals = json.value(QStringLiteral("normals")).toArray().size();
    mesh.indexes = json.value(QStringLiteral("indexes")).toArray().size();
    return mesh;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int numbersIn(const QString& list)
{
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

} // namespace

class tst_SurfaceExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stlIsReadByNumpyStl_data();
    void stlIsReadByNumpyStl();
    void implicitSphereIsClosed();
    void resolutionRefinesImplicitSurfaces();
    void x3dIsWellFormedWithMatchingCounts_data();
    void x3dIsWellFormedWithMatchingCounts();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void spaceCurvesAreRefused();

private:
    QTemporaryDir m_dir;
};

void tst_SurfaceExportCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_SurfaceExportCommand::stlIsReadByNumpyStl_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("file");
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2-16" << "mesh.stl";
    QTest::newRow("grid surface") << "x*y" << "mesh.stl";
    QTest::newRow("upper-case suffix") << "x*y" << "MESH.STL";
}

void tst_SurfaceExportCommand::stlIsReadByNumpyStl()
{
    QFETCH(QString, formula);
    QFETCH(QString, file);
    const Mesh mesh = geometryOf(formula);
    QVERIFY(mesh.indexes > 0);
    const QString path = m_dir.filePath(file);
    const Run written = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, formula});
    QVERIFY2(written.status == 0, qPrintable(written.err));

    const Run read = run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys; from stl import mesh; "
                                         "m = mesh.Mesh.from_file(sys.argv[1]); print(len(m.vectors))"),
                          path});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    QCOMPARE(read.out.trimmed().toInt(), mesh.indexes / 3);
}

// admesh matches edges by their vertices' coordinates: every edge of the sphere has two facets.
void tst_SurfaceExportCommand::implicitSphereIsClosed()
{
    const QString path = m_dir.filePath(QStringLiteral("sphere.stl"));
    QCOMPARE(tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path,
                   QStringLiteral("x^2+y^2+z^2-16")}).status, 0);
    const Run checked = run(QStringLiteral("admesh"), {path});
    QVERIFY2(checked.status == 0, qPrintable(checked.err));
    for (const char* line : {"Facets with 1 disconnected edge\\s*:\\s*0\\s", "Facets with 2 disconnected edges\\s*:\\s*0\\s",
                             "Facets with 3 disconnected edges\\s*:\\s*0\\s", "Edges fixed\\s*:\\s*0\\s",
                             "Number of parts\\s*:\\s*1\\s"})
        QVERIFY2(checked.out.contains(QRegularExpression(QLatin1String(line))), qPrintable(checked.out));
}

// --resolution N samples an implicit surface on N³ points, in `geometry` and in the STL file.
void tst_SurfaceExportCommand::resolutionRefinesImplicitSurfaces()
{
    const QString sphere = QStringLiteral("x^2+y^2+z^2-16");
    const QStringList fine{QStringLiteral("--resolution"), QStringLiteral("128")};
    const Mesh coarse = geometryOf(sphere);
    const Mesh mesh = geometryOf(sphere, fine);
    QCOMPARE(coarse.vertices, 8598);
    QCOMPARE(mesh.vertices, 34326);
    const QString path = m_dir.filePath(QStringLiteral("fine.stl"));
    QCOMPARE(tool(QStringList{QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path}
                  + fine + QStringList{sphere}).status, 0);
    const Run read = run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys; from stl import mesh; "
                                         "m = mesh.Mesh.from_file(sys.argv[1]); print(len(m.vectors))"),
                          path});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    QCOMPARE(read.out.trimmed().toInt(), mesh.indexes / 3);
}

void tst_SurfaceExportCommand::x3dIsWellFormedWithMatchingCounts_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("perVertex");
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2-16" << "true";
    QTest::newRow("grid surface") << "x*y" << "false";
}

void tst_SurfaceExportCommand::x3dIsWellFormedWithMatchingCounts()
{
    QFETCH(QString, formula);
    QFETCH(QString, perVertex);
    const Mesh mesh = geometryOf(formula);
    const QString path = m_dir.filePath(QStringLiteral("mesh.x3d"));
    QCOMPARE(tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, formula}).status, 0);
    const Run lint = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    QVERIFY2(lint.status == 0, qPrintable(lint.err));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> attributes;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& a : xml.attributes())
            attributes[xml.name().toString() + QLatin1Char('.') + a.name().toString()] = a.value().toString();
    }
    QVERIFY(!xml.hasError());
    // Coincident vertices are written once: no more points than the mesh has, every index
    // among them, as many faces as the STL file has facets, and a normal per point or per face.
    const int points = numbersIn(attributes.value(QStringLiteral("Coordinate.point")));
    QVERIFY(points % 3 == 0 && points > 0 && points <= 3 * mesh.vertices);
    const QStringList faces = attributes.value(QStringLiteral("IndexedFaceSet.coordIndex")).split(QLatin1Char(' '));
    QCOMPARE(faces.size() % 4, 1);
    for (int i = 0; i < faces.size(); ++i) {
        const int index = faces[i].toInt();
        QVERIFY2(i % 4 == 3 || i == faces.size() - 1 ? index == -1 : index >= 0 && index < points / 3,
                 qPrintable(faces[i]));
    }
    const int facets = faces.size() / 4;
    const QString stl = m_dir.filePath(QStringLiteral("mesh.stl"));
    QCOMPARE(tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), stl, formula}).status, 0);
    QCOMPARE(int(contents(stl).count("facet normal")), facets);
    const int normals = numbersIn(attributes.value(QStringLiteral("Normal.vector")));
    QCOMPARE(normals, perVertex == QLatin1String("true") ? points : 3 * facets);
    QCOMPARE(attributes.value(QStringLiteral("IndexedFaceSet.normalPerVertex")), perVertex);
}

void tst_SurfaceExportCommand::failuresKeepTheOldFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("a directory") << "directory";
    QTest::newRow("a missing folder") << "missing";
    QTest::newRow("a read-only file") << "read-only";
}

void tst_SurfaceExportCommand::failuresKeepTheOldFile()
{
    QFETCH(QString, where);
    for (const char* suffix : {".stl", ".x3d", ".X3D"}) {
        QString path;
        std::unique_ptr<ReadOnlyFile> locked;
        if (where == QLatin1String("directory")) {
            path = m_dir.filePath(QStringLiteral("folder") + QLatin1String(suffix));
            QVERIFY(QDir(m_dir.path()).mkpath(path));
        } else if (where == QLatin1String("missing")) {
            path = m_dir.filePath(QStringLiteral("missing/out") + QLatin1String(suffix));
        } else {
            path = m_dir.filePath(QStringLiteral("locked") + QLatin1String(suffix));
            locked.reset(new ReadOnlyFile(path, "previous content"));
            QVERIFY(locked->isReady());
        }
        const QByteArray before = contents(path);
        const Run r = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, QStringLiteral("x*y")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("cannot write")), qPrintable(r.err));
        QCOMPARE(contents(path), before);
        QVERIFY(QFileInfo::exists(path) == (where != QLatin1String("missing")));
    }
}

// A mesh file of a curve would hold nothing: the tool says so instead of writing an empty solid.
void tst_SurfaceExportCommand::spaceCurvesAreRefused()
{
    for (const char* suffix : {".stl", ".x3d"}) {
        const QString path = m_dir.filePath(QStringLiteral("helix") + QLatin1String(suffix));
        const Run r = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path,
                            QStringLiteral("x*y"), QStringLiteral("t->vector{cos(t),sin(t),t}")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("surfaces only")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path));
    }
}

QTEST_GUILESS_MAIN(tst_SurfaceExportCommand)
#include "tst_surfaceexportcommand.moc"
