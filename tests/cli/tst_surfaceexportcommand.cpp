// SPDX-License-Identifier: MIT
// Surfaces written by `zorvan plot --3d -o FILE.stl|FILE.x3d`, read back by independent readers
// (numpy-stl, admesh, xmllint), with no display; and the failures that keep an old file.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "toolrun.h"

#include "../readonlyfile.h"

#include <memory>


namespace {

using Run = ToolRun;

// A run of `program` with no display at all: the geometry writers need none.
Run run(const QString& program, const QStringList& arguments)
{
    // Both zorvan and the readers that check its files go through here, so they share the same
    // environment without a display and the same time limit.
    ToolOptions options = withoutDisplay();
    options.timeout = 120000;
    return runToolProgram(program, arguments, options);
}

Run tool(const QStringList& arguments)
{
    // ZORVAN_TOOL has to expand to a plain string literal, because QStringLiteral works on
    // literals at compile time and not on a char pointer.
    return run(QStringLiteral(ZORVAN_TOOL), arguments);
}

// The mesh the plotters compute for `formula`, as `zorvan geometry` prints it.
struct Mesh
{
    // The counts stay at -1 when the tool fails, which keeps a failed run apart from a mesh that
    // is really empty and counts 0.
    int vertices = -1;
    int normals = -1;
    int indexes = -1;
};

// Runs `zorvan geometry --3d` with the options before the formula and counts the entries of the
// JSON arrays. Tests use these counts as the expected size of an exported file, so they compare
// two commands of the tool with each other. The indexes come three to a triangle.
Mesh geometryOf(const QString& formula, const QStringList& options = {})
{
    Mesh mesh;
    const Run r = tool(QStringList{QStringLiteral("geometry"), QStringLiteral("--3d")} + options
                       + QStringList{formula});
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // Output that is not JSON parses to an empty object, so it lacks "indexes" and ends here too,
    // even after a status of 0.
    if (r.status != 0 || !json.contains(QStringLiteral("indexes")))
        return mesh;
    // From here on an absent "vertices" or "normals" array counts as 0, not -1.
    mesh.vertices = json.value(QStringLiteral("vertices")).toArray().size();
    mesh.normals = json.value(QStringLiteral("normals")).toArray().size();
    mesh.indexes = json.value(QStringLiteral("indexes")).toArray().size();
    return mesh;
}

// A path that cannot be opened gives the same empty array as an empty file. Callers that must tell
// the two apart have to check separately that the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Skipping empty parts keeps doubled or trailing spaces out of the count, and makes an empty or
// absent attribute count as 0.
int numbersIn(const QString& list)
{
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

} // namespace

// Qt Test runs initTestCase first, and runs a test that has a _data partner once per row. The
// tests share one directory but no results: each writes the files it reads, so they can run
// singly.
class tst_SurfaceExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stlIsReadByNumpyStl_data();
    void stlIsReadByNumpyStl();
    void implicitSphereIsClosed();
    void meshesFitToPrint_data();
    void meshesFitToPrint();
    void galleryMeshesFitToPrint();
    void areaAndVolume_data();
    void areaAndVolume();
    void perVertexNormalsAreDeclared();
    void resolutionRefinesImplicitSurfaces();
    void x3dIsWellFormedWithMatchingCounts_data();
    void x3dIsWellFormedWithMatchingCounts();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void spaceCurvesAreRefused();

private:
    // Rows of one test reuse file names here, so a later row also exports over the file an earlier
    // row left. The directory goes away with the test object.
    QTemporaryDir m_dir;
};

void tst_SurfaceExportCommand::initTestCase()
{
    // Qt Test runs no test function after a failed initTestCase, so the others can rely on the
    // directory without checking it.
    QVERIFY(m_dir.isValid());
}

void tst_SurfaceExportCommand::stlIsReadByNumpyStl_data()
{
    // Column names and types must match the QFETCH lines of the test, which looks them up by name
    // while it runs.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("file");
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2-16" << "mesh.stl";
    QTest::newRow("grid surface") << "x*y" << "mesh.stl";
    // The format is chosen by the file's suffix, and this row holds the tool to ignoring its case.
    QTest::newRow("upper-case suffix") << "x*y" << "MESH.STL";
}

void tst_SurfaceExportCommand::stlIsReadByNumpyStl()
{
    QFETCH(QString, formula);
    QFETCH(QString, file);
    const Mesh mesh = geometryOf(formula);
    // Needed before the division below: a failed run leaves -1, and -1 / 3 is 0 in integers, which
    // would agree with a file without facets.
    QVERIFY(mesh.indexes > 0);
    const QString path = m_dir.filePath(file);
    const Run written = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, formula});
    QVERIFY2(written.status == 0, qPrintable(written.err));

    // With -c, Python puts the first argument after the script in sys.argv[1], so the path needs
    // no quoting inside the script.
    const Run read = run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys; from stl import mesh; "
                                         "m = mesh.Mesh.from_file(sys.argv[1]); print(len(m.vectors))"),
                          path});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    // One facet for three indexes: the export may neither drop nor add a triangle for these
    // formulas.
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
    // The patterns take the first figure after the colon, and the closing \s makes it a whole
    // number: "1" does not pass for 12 parts. No edge fixed means the facets met as written, and
    // one part means a single connected shell.
    for (const char* line : {"Facets with 1 disconnected edge\\s*:\\s*0\\s", "Facets with 2 disconnected edges\\s*:\\s*0\\s",
                             "Facets with 3 disconnected edges\\s*:\\s*0\\s", "Edges fixed\\s*:\\s*0\\s",
                             "Number of parts\\s*:\\s*1\\s"})
        QVERIFY2(checked.out.contains(QRegularExpression(QLatin1String(line))), qPrintable(checked.out));
}

void tst_SurfaceExportCommand::meshesFitToPrint_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("format");
    // Marks the surfaces that must have no open edge. The others stop at the border of the plotted
    // region or where the formula has no value, so disconnected facets are expected there and are
    // not checked.
    QTest::addColumn<bool>("closed");
    QTest::newRow("saddle") << "x*y/4" << "ascii" << false;
    QTest::newRow("saddle, binary") << "x*y/4" << "binary" << false;
    QTest::newRow("hemisphere with a NaN region") << "sqrt(4-x^2-y^2)" << "ascii" << false;
    // The cone's gradient (2x, 2y, -2z) vanishes at its apex, the origin, so no direction for a
    // normal can be had from it there.
    QTest::newRow("cone through grid points") << "x^2+y^2-z^2" << "ascii" << false;
    QTest::newRow("implicit cap with a NaN region") << "sqrt(16-x^2-y^2)-z" << "ascii" << false;
    QTest::newRow("coarse implicit through grid points") << "x+y*y-z" << "ascii" << false;
    QTest::newRow("poles") << "1/(x*y)" << "ascii" << false;
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2-16" << "ascii" << true;
    QTest::newRow("implicit sphere, binary") << "x^2+y^2+z^2-16" << "binary" << true;
    // The same sphere as above with the sign of the formula turned, so its gradient points
    // inwards. Facet order and normals must still agree with each other.
    QTest::newRow("inside-out sphere") << "16-x^2-y^2-z^2" << "ascii" << true;
    QTest::newRow("torus") << "(sqrt(x^2+y^2)-3)^2+z^2-1" << "ascii" << true;
}

// What admesh finds with exact edge matching, and numpy-stl's reading: no facet to reverse,
// none without area, no number that is not finite, unit normals, every edge of a closed
// surface shared, and explicit surfaces facing up.
void tst_SurfaceExportCommand::meshesFitToPrint()
{
    QFETCH(QString, formula);
    QFETCH(QString, format);
    QFETCH(bool, closed);
    const QString path = m_dir.filePath(QStringLiteral("print.stl"));
    const Run written = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--stl-format"), format,
                              QStringLiteral("-o"), path, formula});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    // Text can be searched for numbers that are not finite. A binary file must not begin with
    // "solid", the word that opens a text STL and by which readers tell the two apart.
    if (format == QLatin1String("ascii"))
        QVERIFY(!contents(path).contains("nan") && !contents(path).contains("inf"));
    else
        QVERIFY(!contents(path).startsWith("solid"));

    // Exact matching joins edges only where the vertices are equal, so small gaps between facets
    // show up instead of being closed by a tolerance.
    const Run checked = run(QStringLiteral("admesh"), {QStringLiteral("--exact"), QStringLiteral("--normal-directions"), path});
    QVERIFY2(checked.status == 0, qPrintable(checked.err));
    QStringList expected{QStringLiteral("Facets reversed\\s*:\\s*0\\s"), QStringLiteral("Degenerate facets\\s*:\\s*0\\s")};
    if (closed)
        expected << QStringLiteral("Total disconnected facets\\s*:\\s*0\\s");
    for (const QString& line : qAsConst(expected))
        QVERIFY2(checked.out.contains(QRegularExpression(line)), qPrintable(checked.out));

    // calculate_normals=False keeps the normals stored in the file; otherwise numpy-stl would work
    // them out from the vertices and the checks would compare them with themselves. The script
    // prints six figures: facet count, whether all coordinates are finite, largest deviation of a
    // normal's length from 1, smallest facet area, smallest product of a normal with its facet's
    // cross product, and the sum of the cross products' z parts.
    const Run read = run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, numpy; from stl import mesh\n"
                                         "m = mesh.Mesh.from_file(sys.argv[1], calculate_normals=False)\n"
                                         "n = numpy.linalg.norm(m.normals, axis=1)\n"
                                         "cross = numpy.cross(m.v1 - m.v0, m.v2 - m.v0)\n"
                                         "print(len(m.vectors), int(numpy.isfinite(m.vectors).all()), "
                                         "float(abs(n - 1).max()), float(m.areas.min()), "
                                         "float((cross * m.normals).sum(axis=1).min()), float(cross[:, 2].sum()))"),
                          path});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    const QStringList figures = read.out.simplified().split(QLatin1Char(' '));
    QCOMPARE(figures.size(), 6);
    // The smallest and largest values below say little about a nearly empty mesh, so a fair number
    // of facets is required first.
    QVERIFY(figures[0].toInt() > 100);
    QCOMPARE(figures[1], QStringLiteral("1"));
    QVERIFY2(figures[2].toDouble() < 1e-5, qPrintable(read.out));
    QVERIFY2(figures[3].toDouble() > 0, qPrintable(read.out));
    // Each normal points to the side its vertices' order gives.
    QVERIFY2(figures[4].toDouble() > 0, qPrintable(read.out));
    // Picks the two saddle rows by the end of their formula, so renaming the formula drops this
    // check. The sum is twice the area seen from above, signed: the triangle (0,0), (1,0), (0,1),
    // counter-clockwise from above, adds +1. On a closed surface the parts facing up and down
    // cancel, so the sum would tell nothing there.
    if (!closed && formula.endsWith(QLatin1String("y/4")))
        QVERIFY2(figures[5].toDouble() > 0, qPrintable(read.out));
}

// Every surface of the gallery, as admesh checks it: nothing to reverse, nothing degenerate,
// and the closed ones without an open edge.
void tst_SurfaceExportCommand::galleryMeshesFitToPrint()
{
    const Run listed = tool({QStringLiteral("examples")});
    QCOMPARE(listed.status, 0);
    // These must equal the first field of the listing. A surface whose name is not here is still
    // checked, but not for open edges.
    const QSet<QString> closed{QStringLiteral("ball"), QStringLiteral("torus_implicit"), QStringLiteral("rounded_cube"),
                               QStringLiteral("heart_surface")};
    int surfaces = 0;
    for (const QString& line : listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A listed line has three fields separated by tabs: name, kind and formula. Lines of
        // another shape and kinds without "Surface" are passed over.
        if (fields.size() != 3 || !fields[1].contains(QLatin1String("Surface")))
            continue;
        ++surfaces;
        const QString path = m_dir.filePath(fields[0] + QLatin1String(".stl"));
        const Run written = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, fields[2]});
        // The loop is one test without data rows, so the name goes into the message to show which
        // surface failed.
        QVERIFY2(written.status == 0, qPrintable(fields[0] + QLatin1String(": ") + written.err));
        const Run checked = run(QStringLiteral("admesh"), {QStringLiteral("--exact"), QStringLiteral("--normal-directions"), path});
        QVERIFY2(checked.status == 0, qPrintable(checked.err));
        QStringList expected{QStringLiteral("Facets reversed\\s*:\\s*0\\s"), QStringLiteral("Degenerate facets\\s*:\\s*0\\s")};
        if (closed.contains(fields[0]))
            expected << QStringLiteral("Total disconnected facets\\s*:\\s*0\\s");
        for (const QString& pattern : qAsConst(expected))
            QVERIFY2(checked.out.contains(QRegularExpression(pattern)), qPrintable(fields[0] + QLatin1Char('\n') + checked.out));
    }
    // Without this the test would pass with nothing checked if the listing changed its form and
    // the loop skipped each line.
    QVERIFY(surfaces >= 10);
}

void tst_SurfaceExportCommand::areaAndVolume_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("volume");
    const double pi = 3.141592653589793;
    // Radius 4 gives an area of 64π, about 201.06, and a volume of 256π/3, about 268.08. The torus
    // has 12π², about 118.44, and 6π², about 59.22.
    QTest::newRow("sphere of radius 4") << "x^2+y^2+z^2-16" << 4 * pi * 16 << 4 * pi * 64 / 3;
    QTest::newRow("torus of radii 3 and 1") << "(sqrt(x^2+y^2)-3)^2+z^2-1" << 4 * pi * pi * 3 << 2 * pi * pi * 3;
}

// The written closed surfaces enclose what they should, outwards (a positive volume).
void tst_SurfaceExportCommand::areaAndVolume()
{
    QFETCH(QString, formula);
    QFETCH(double, area);
    QFETCH(double, volume);
    const QString path = m_dir.filePath(QStringLiteral("solid.stl"));
    QCOMPARE(tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, formula}).status, 0);
    const Run read = run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys; from stl import mesh\n"
                                         "m = mesh.Mesh.from_file(sys.argv[1])\n"
                                         "volume, centre, inertia = m.get_mass_properties()\n"
                                         "print(float(m.areas.sum()), float(volume))"),
                          path});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    const QStringList figures = read.out.simplified().split(QLatin1Char(' '));
    QCOMPARE(figures.size(), 2);
    // Flat facets only approximate the curved surface, hence 2 percent: the sphere's area may lie
    // between about 197.0 and 205.1.
    QVERIFY2(std::abs(figures[0].toDouble() / area - 1) < 0.02, qPrintable(read.out));
    // The sign counts as well: facets ordered inwards give a negative volume, a ratio near -1 and
    // a difference near 2.
    QVERIFY2(std::abs(figures[1].toDouble() / volume - 1) < 0.02, qPrintable(read.out));
}

// A coarse implicit surface may have as many triangles as vertices; its normals are still
// written as the per-vertex normals they are.
void tst_SurfaceExportCommand::perVertexNormalsAreDeclared()
{
    const QStringList options{QStringLiteral("--resolution"), QStringLiteral("3"), QStringLiteral("--interval"),
                              QStringLiteral("x=-1..1.5"), QStringLiteral("--interval"), QStringLiteral("y=-1..1.5"),
                              QStringLiteral("--interval"), QStringLiteral("z=-1..1.5")};
    const QString formula = QStringLiteral("x+y*y-z");
    const Mesh mesh = geometryOf(formula, options);
    // Rules out an empty mesh, for which both comparisons below would hold as 0 = 0.
    QVERIFY(mesh.vertices > 0);
    QCOMPARE(mesh.normals, mesh.vertices);
    // The case the test depends on: with as many triangles as vertices, the number of normals
    // cannot tell whether they belong to vertices or to faces. If the sampling changes and this
    // fails, choose another interval or formula that makes the counts equal again.
    QCOMPARE(mesh.indexes / 3, mesh.vertices);
    const QString path = m_dir.filePath(QStringLiteral("coarse.x3d"));
    const Run written = tool(QStringList{QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path}
                             + options + QStringList{formula});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QVERIFY2(contents(path).contains("normalPerVertex='true'"), contents(path).constData());
}

// --resolution N samples an implicit surface on N³ points, in `geometry` and in the STL file.
void tst_SurfaceExportCommand::resolutionRefinesImplicitSurfaces()
{
    const QString sphere = QStringLiteral("x^2+y^2+z^2-16");
    const QStringList fine{QStringLiteral("--resolution"), QStringLiteral("128")};
    const Mesh coarse = geometryOf(sphere);
    const Mesh mesh = geometryOf(sphere, fine);
    // Exact counts, so a change to the default resolution or to the way the surface is sampled
    // shows here. The finer mesh has 34326 / 8598, about 3.99 times the vertices: a surface grows
    // with the square of the resolution, not the cube.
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
    // Ties the STL file to the fine mesh, so the option has to reach `plot` as well as `geometry`.
    QCOMPARE(read.out.trimmed().toInt(), mesh.indexes / 3);
}

void tst_SurfaceExportCommand::x3dIsWellFormedWithMatchingCounts_data()
{
    QTest::addColumn<QString>("formula");
    // Kept as text because it is compared with the attribute as written. The implicit surfaces
    // have a normal per vertex, the grid surfaces one per face.
    QTest::addColumn<QString>("perVertex");
    QTest::newRow("implicit sphere") << "x^2+y^2+z^2-16" << "true";
    QTest::newRow("grid surface") << "x*y" << "false";
    QTest::newRow("implicit cap with zero gradients") << "sqrt(16-x^2-y^2)-z" << "true";
    QTest::newRow("grid surface with a NaN region") << "sqrt(4-x^2-y^2)" << "false";
}

void tst_SurfaceExportCommand::x3dIsWellFormedWithMatchingCounts()
{
    QFETCH(QString, formula);
    QFETCH(QString, perVertex);
    const Mesh mesh = geometryOf(formula);
    const QString path = m_dir.filePath(QStringLiteral("mesh.x3d"));
    QCOMPARE(tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, formula}).status, 0);
    // --nonet keeps xmllint from fetching anything over the network, so the result does not depend
    // on a connection.
    const Run lint = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    QVERIFY2(lint.status == 0, qPrintable(lint.err));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Keyed as "Element.attribute", for example "Coordinate.point". An element that occurs again
    // overwrites the earlier value.
    QMap<QString, QString> attributes;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& a : xml.attributes())
            attributes[xml.name().toString() + QLatin1Char('.') + a.name().toString()] = a.value().toString();
    }
    // The reader's loop also ends at an error, so the attributes may be incomplete until this has
    // passed.
    QVERIFY(!xml.hasError());
    // Coincident vertices are written once: no more points than the mesh has, every index
    // among them, as many faces as the STL file has facets, and a normal per point or per face.
    const int points = numbersIn(attributes.value(QStringLiteral("Coordinate.point")));
    QVERIFY(points % 3 == 0 && points > 0 && points <= 3 * mesh.vertices);
    const QStringList faces = attributes.value(QStringLiteral("IndexedFaceSet.coordIndex")).split(QLatin1Char(' '));
    // A face is three indexes and a -1, and one more -1 closes the list: two faces make 9 entries,
    // and 9 % 4 is 1. An empty attribute splits into one empty entry and passes here, but fails in
    // the loop, where that entry reads as 0 instead of -1.
    QCOMPARE(faces.size() % 4, 1);
    for (int i = 0; i < faces.size(); ++i) {
        const int index = faces[i].toInt();
        // The condition before the question mark covers both the fourth entry of a face and the
        // closing one; the remaining entries must name a point, and points holds three numbers for
        // each.
        QVERIFY2(i % 4 == 3 || i == faces.size() - 1 ? index == -1 : index >= 0 && index < points / 3,
                 qPrintable(faces[i]));
    }
    // Integer division drops the closing entry: 9 / 4 is 2 faces.
    const int facets = faces.size() / 4;
    const QString stl = m_dir.filePath(QStringLiteral("mesh.stl"));
    QCOMPARE(tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), stl, formula}).status, 0);
    // Counts words of the text form, so this relies on STL being written as text when no
    // --stl-format is given.
    QCOMPARE(int(contents(stl).count("facet normal")), facets);
    const QStringList normalList = attributes.value(QStringLiteral("Normal.vector")).split(QLatin1Char(' '));
    // A missing attribute gives a single empty entry and the loop does not run; the count of
    // normals below catches that.
    for (int i = 0; i + 2 < normalList.size(); i += 3) {
        const double x = normalList[i].toDouble(), y = normalList[i + 1].toDouble(), z = normalList[i + 2].toDouble();
        QVERIFY2(std::abs(std::sqrt(x * x + y * y + z * z) - 1) < 1e-5,
                 qPrintable(normalList.mid(i, 3).join(QLatin1Char(' '))));
    }
    QVERIFY(!attributes.value(QStringLiteral("Coordinate.point")).contains(QLatin1String("nan")));
    const int normals = numbersIn(attributes.value(QStringLiteral("Normal.vector")));
    // Both sides count numbers, not vectors. Two facets sharing an edge have 4 points, so 12
    // numbers with a normal per vertex and 6 with one per face.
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
        // Lives to the end of the loop's body, so the file stays under its guard through the
        // export and the checks after it.
        std::unique_ptr<ReadOnlyFile> locked;
        if (where == QLatin1String("directory")) {
            // A directory that bears the name of the output file, suffix included, so the format
            // is recognised and the failure comes from writing.
            path = m_dir.filePath(QStringLiteral("folder") + QLatin1String(suffix));
            QVERIFY(QDir(m_dir.path()).mkpath(path));
        } else if (where == QLatin1String("missing")) {
            path = m_dir.filePath(QStringLiteral("missing/out") + QLatin1String(suffix));
        } else {
            path = m_dir.filePath(QStringLiteral("locked") + QLatin1String(suffix));
            locked.reset(new ReadOnlyFile(path, "previous content"));
            QVERIFY(locked->isReady());
        }
        // For the directory and the missing folder this is empty before and after, so there the
        // check of existence below carries the test. The read-only file is compared by its
        // content.
        const QByteArray before = contents(path);
        const Run r = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path, QStringLiteral("x*y")});
        // A failed write ends with 1, unlike the 2 that tst_PlotOptions expects for an unknown
        // option.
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
        // The surface x*y comes along with the curve: one curve among the formulas is enough to
        // refuse the whole export.
        const Run r = tool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), path,
                            QStringLiteral("x*y"), QStringLiteral("t->vector{cos(t),sin(t),t}")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QLatin1String("surfaces only")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path));
    }
}

// Makes the test itself run on a QCoreApplication, so it needs no display either.
QTEST_GUILESS_MAIN(tst_SurfaceExportCommand)
#include "tst_surfaceexportcommand.moc"
