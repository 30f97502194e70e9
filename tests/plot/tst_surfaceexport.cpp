// SPDX-License-Identifier: MIT
// Saving from the 3D plotter: the STL and X3D texts of the visible surfaces, the frame as an
// image or a PDF page, and failures that leave an existing file as it was.
#include "abstractsurface.h"
#include "coordinateformat.h"
#include "exportmeshes.h"
#include "printablemesh.h"
#include "functiongraphaccess.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter3des.h>
#include <ZorvanPlot/surface.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "../readonlyfile.h"

#include <charconv>
#include <clocale>
#include <limits>
#include <cstdio>
#include <cstring>
#include <random>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

using namespace Zorvan;

// While set, every allocation through operator new of this size or more fails. Every form but
// the aligned ones is replaced, so that blocks are freed as they were taken (the sanitizers check).
static std::atomic<size_t> failingAllocations{0};

// Common source of the replaced operator new forms: null when a threshold is set and the size
// reaches it, otherwise whatever malloc gives. With 1 << 20 set, a request of 1048576 bytes fails
// and one of 1048575 goes through. The threshold is loaded once, so both parts of the test below
// see the same value even if another thread changes it.
static void* takeBlock(size_t size)
{
    const size_t failing = failingAllocations.load();
    // operator new must give a non-null pointer for size 0 too, while malloc(0) may return null,
    // so one byte is asked for instead.
    return failing > 0 && size >= failing ? nullptr : std::malloc(size ? size : 1);
}

// This form may not return null, so an injected failure and a real one from malloc both become
// std::bad_alloc. No new handler is called.
void* operator new(size_t size)
{
    if (void* block = takeBlock(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    if (void* block = takeBlock(size))
        return block;
    throw std::bad_alloc();
}

// Reports the same failures as null, since a noexcept function that threw would end the process.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return takeBlock(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return takeBlock(size);
}

// Counterpart of the malloc in takeBlock. free accepts null, as operator delete has to.
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

// The compiler may call this sized form in place of the plain one, so it has to release the block
// in the same way; free doesn't need the size.
void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

// Runs when a constructor throws inside a new (std::nothrow) expression, to give back the block
// already taken.
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

namespace {

// Wraps given vertices and indexes, three per triangle, as a surface. It supplies one normal per
// triangle, along z whatever way the triangle faces, so triangles outside a plane of constant z
// get a normal that isn't geometrically theirs. An incomplete triple at the end of the indexes
// gets none.
Surface* mesh(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indexes)
{
    QVector<QVector3D> normals;
    for (int t = 0; t + 2 < indexes.size(); t += 3)
        normals << QVector3D(0, 0, 1);
    return FunctionGraphAccess::make<Surface>(new ExportMeshes::FixedMesh(vertices, normals, indexes, false, QVector3D()));
}

Surface* triangle(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    return mesh({a, b, c}, {0, 1, 2});
}

// The plotter without GL; its frame is a fixed 40 x 30 image.
class Plotter : public Plotter3DES
{
public:
    using Plotter3DES::Plotter3DES;
    int currentPlot() const override { return -1; }
    void modelChanged() override {}
    void renderGL() override {}
    QImage grabImage() override
    {
        // Size and colour are what saveByName looks for in the PNG it reads back, so the two
        // places have to change together.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        return image;
    }
};

// Gives the raw bytes, without translating line ends. A file that can't be opened and an empty one
// both give an empty array, so a test that must tell them apart also asks QFile::exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray X3dHeader =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<!DOCTYPE X3D PUBLIC 'ISO//Web3D//DTD X3D 3.2//EN' 'http://www.web3d.org/specifications/x3d-3.2.dtd'>\n"
    "<X3D profile='Interchange' version='3.2' xmlns:xsd='http://www.w3.org/2001/XMLSchema-instance' "
    "xsd:noNamespaceSchemaLocation='http://www.web3d.org/specifications/x3d-3.2.xsd'>\n"
    "<Scene>\n";

// Spacing and line ends are part of the expected bytes. Each argument is three numbers already
// written out, such as "0 0 1".
QByteArray stlFacet(const char* normal, const char* a, const char* b, const char* c)
{
    return QByteArray("  facet normal ") + normal + "\n     outer loop\n       vertex " + a
        + "\n       vertex " + b + "\n       vertex " + c + "\n     endloop\n  endfacet\n";
}

} // namespace

class TestSurfaceExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void empty_data();
    void empty();
    void oneTriangle();
    void numberFormat_data();
    void numberFormat();
    void numberFormatEqualsPrintf();
    void sixDigitRoundingEqualsReadingTheText();
    void onlyVisibleSurfacesInRowOrder();
    void normalsPerVertex();
    void bytesUnchanged_data();
    void bytesUnchanged();
    void outOfMemoryKeepsTheOldFile();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void saveByName_data();
    void saveByName();
    void saveFileInAnyCase_data();
    void saveFileInAnyCase();
    void filters();

private:
    // Shared by the test functions, which use different file names in it; later data rows of one
    // function may overwrite the file of an earlier row. saveFileInAnyCase makes its own directory
    // because it checks the whole listing.
    QTemporaryDir m_dir;
};

void TestSurfaceExport::initTestCase()
{
    // When initTestCase fails, Qt Test runs none of the test functions, so they can rely on the
    // directory.
    QVERIFY(m_dir.isValid());
}

void TestSurfaceExport::empty_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withModel");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray stl = "solid myplot\nendsolid myplot\n";
    const QByteArray x3d = X3dHeader + "</Scene>\n</X3D>\n";
    QTest::newRow("stl") << "empty.stl" << true << stl;
    QTest::newRow("x3d") << "empty.x3d" << true << x3d;
    QTest::newRow("stl without model") << "none.stl" << false << stl;
    // Only a lower-case ".stl" means STL.
    QTest::newRow("upper-case STL is X3D") << "empty.STL" << true << x3d;
}

// No surfaces: header and trailer only. The model's plane plot is no surface.
void TestSurfaceExport::empty()
{
    QFETCH(QString, name);
    QFETCH(bool, withModel);
    QFETCH(QByteArray, expected);
    PlotsModel model;
    model.addFunction(QStringLiteral("x^2"), Space2D, {});
    // A null model has to give the same bytes as a model without surfaces, not a failed export.
    Plotter plotter(withModel ? &model : nullptr);
    const QString path = m_dir.filePath(name);
    QVERIFY(plotter.exportSurfaces(path));
    QCOMPARE(contents(path), expected);
}

void TestSurfaceExport::oneTriangle()
{
    PlotsModel model;
    model.addPlot(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    Plotter plotter(&model);

    const QString stl = m_dir.filePath(QStringLiteral("one.stl"));
    QVERIFY(plotter.exportSurfaces(stl));
    // A blank line follows the facets of a surface: here it stands before endsolid, and between
    // two surfaces it stands before the next facet.
    QCOMPARE(contents(stl), "solid myplot\n" + stlFacet("0 0 1", "0 0 0", "1 0 0", "0 1 0") + "\nendsolid myplot\n");

    const QString x3d = m_dir.filePath(QStringLiteral("one.x3d"));
    QVERIFY(plotter.exportSurfaces(x3d));
    // In coordIndex the numbers 0 1 2 pick the three points and -1 ends a face; both -1 entries
    // belong to the pinned text. normalPerVertex='false' goes with the single normal for the
    // single face.
    QCOMPARE(contents(x3d), X3dHeader
             + "<Shape>\n<Appearance><Material diffuseColor='1 0 0' specularColor='0.8 0.7 0.5'/></Appearance>\n"
               "<IndexedFaceSet solid='false' normalPerVertex='false' coordIndex='0 1 2 -1 -1'>\n"
               "<Coordinate point='0 0 0 1 0 0 0 1 0'/>\n<Normal vector='0 0 1'/>\n"
               "</IndexedFaceSet>\n</Shape>\n</Scene>\n</X3D>\n");
}

void TestSurfaceExport::numberFormat_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");
    // As a double, 0.1f is about 0.10000000149; six digits drop the float's error.
    QTest::newRow("a tenth as float") << 0.1f << QByteArray("0.1");
    // Fixed notation holds for decimal exponents from -4 to 5. So 0.0001 and 123456 are written
    // out, while 1e-05 and 1e+06, just outside that range, take an exponent of at least two
    // digits.
    QTest::newRow("small") << 1e-5f << QByteArray("1e-05");
    QTest::newRow("smallest fixed") << 0.0001f << QByteArray("0.0001");
    QTest::newRow("a million") << 1e6f << QByteArray("1e+06");
    QTest::newRow("largest fixed") << 123456.f << QByteArray("123456");
    QTest::newRow("six digits, rounded") << 2.7182818f << QByteArray("2.71828");
    QTest::newRow("negative") << -2.5f << QByteArray("-2.5");
    QTest::newRow("large exponent") << 3.4e38f << QByteArray("3.4e+38");
}

// Six significant digits in the C locale, whatever the process's locale says.
void TestSurfaceExport::numberFormat()
{
    QFETCH(float, value);
    QFETCH(QByteArray, text);
    // A default-constructed QLocale takes the current default, so this must stand before
    // setDefault to be able to restore it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    // German writes a decimal comma, which would show up in the files. Where the system lacks this
    // locale, setlocale changes nothing and only the QLocale half is put to the test.
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    PlotsModel model;
    model.addPlot(triangle({value, 0, 0}, {0, value, 0}, {0, 0, 1}));
    Plotter plotter(&model);
    const QString stl = m_dir.filePath(QStringLiteral("numbers.stl"));
    const QString x3d = m_dir.filePath(QStringLiteral("numbers.x3d"));
    // The result is kept and checked only after both locales are restored: a failing QVERIFY
    // returns at once and would leave the German locale to the tests that follow.
    const bool written = plotter.exportSurfaces(stl) && plotter.exportSurfaces(x3d);
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(previous);
    QVERIFY(written);
    QVERIFY2(contents(stl).contains("       vertex " + text + " 0 0\n"), contents(stl).constData());
    QVERIFY(contents(x3d).contains("point='" + text + " 0 0 0 " + text + " 0 0 0 1'"));
}

// The writers' number formatting against the C library's "%.6g", over floats of every magnitude,
// the decimal rounding ties of each decade and the magnitudes at the ends of the fast range.
void TestSurfaceExport::numberFormatEqualsPrintf()
{
    // The fixed seed makes the random bit patterns the same in each run, so a reported mismatch
    // can be found again.
    std::mt19937 random(12);
    int mismatches = 0;
    QString first;
    auto check = [&](float f) {
        if (!std::isfinite(f))
            return;
        // formatCoordinate returns the end of the text it wrote, and the terminator is put there
        // so that strcmp can be used.
        char ours[32], theirs[32];
        *formatCoordinate(double(f), ours) = '\0';
        std::snprintf(theirs, sizeof theirs, "%.6g", double(f));
        // The increment is reached only when the texts differ, so all mismatches are counted and
        // just the first is described. Format 'a' prints the float in hexadecimal, exact to the
        // last bit.
        if (std::strcmp(ours, theirs) != 0 && mismatches++ == 0)
            first = QStringLiteral("%1: %2, printf %3").arg(double(f), 0, 'a').arg(QLatin1String(ours), QLatin1String(theirs));
    };
    // Any 32 bits form some float, so random ones reach both signs and all exponents, denormals
    // included; check drops the infinities and NaNs.
    for (int i = 0; i < 1000000; ++i) {
        const quint32 bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        check(f);
    }
    // Drawing the exponent evenly, not the value, gives each decade from 1e-7 to 1e11 about the
    // same share, 500000 / 18 or some 27800 values. Drawn by value, nearly all would fall into the
    // top decades.
    std::uniform_real_distribution<double> exponent(-7, 11);
    for (int i = 0; i < 500000; ++i)
        check(float(std::pow(10.0, exponent(random))) * (i % 2 ? 1.f : -1.f));
    // m + 0.5 lies halfway between two six-digit numbers. With m = 100000 and k = -1 the value is
    // 10000.05, between 10000.0 and 10000.1; with k = 0 it is 100000.5, which a float holds
    // exactly, so it is a true tie. For other k the conversion to float may shift the value to one
    // side.
    for (int m = 100000; m < 1000000; m += 7)
        for (int k = -6; k <= 4; ++k)
            check(float((m + 0.5) * std::pow(10.0, k)));
    // Rounding can change the notation: 999999.5 becomes 1e+06, not 1000000. Negative zero has to
    // keep its sign, as printf writes -0.
    for (float edge : {1e-6f, 9.99999e-7f, 1e-5f, 1e-4f, 9.99995e-5f, 0.1f, 1.f, 999999.5f, 1e6f, 1e10f, 9.99999e9f, 0.f, -0.f})
        check(edge);
    QVERIFY2(mismatches == 0, qPrintable(QStringLiteral("%1 mismatches, first %2").arg(mismatches).arg(first)));
}

// The mesh welds the text formats' vertices by the floats a reader gets back from their text.
void TestSurfaceExport::sixDigitRoundingEqualsReadingTheText()
{
    std::mt19937 random(13);
    int mismatches = 0;
    QString first;
    auto check = [&](float f) {
        char text[32];
        const char* end = formatCoordinate(double(f), text);
        // from_chars leaves its target alone when it fails, so f itself is then the expected
        // result.
        float read = f;
        std::from_chars(text, end, read);
        const float ours = roundedToSixDigits(f);
        // Comparing bits tells 0 from -0, which == would not. Two NaNs count as equal whatever
        // their bits, since a text need not carry them.
        if (std::memcmp(&ours, &read, sizeof ours) != 0 && !(std::isnan(ours) && std::isnan(read))
            && mismatches++ == 0)
            first = QStringLiteral("%1: %2, read back %3").arg(double(f), 0, 'a').arg(double(ours), 0, 'a').arg(double(read), 0, 'a');
    };
    for (int i = 0; i < 1000000; ++i) {
        const quint32 bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        check(f);
    }
    std::uniform_real_distribution<double> exponent(-7, 11);
    for (int i = 0; i < 500000; ++i)
        check(float(std::pow(10.0, exponent(random))) * (i % 2 ? 1.f : -1.f));
    // Six-digit decimals and their float neighbours, where the reading is closest to a tie.
    for (int m = 100000; m < 1000000; m += 3)
        for (int k = -11; k <= 4; ++k) {
            const float f = float(m * std::pow(10.0, k));
            check(f);
            check(std::nextafter(f, 0.f));
            // 2 * f only sets the direction: f is positive in this loop, so the step goes to the
            // next larger float, as the line above goes to the next smaller one.
            check(std::nextafter(f, 2 * f));
        }
    for (float edge : {1e-6f, 9.99999e-7f, 1e-5f, 9.99995e-5f, 0.1f, 1.f, 999999.5f, 1e6f, 1.0738e9f, 1e10f,
                       9.99999e9f, 0.f, -0.f, 1e-30f, 1e30f, std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::denorm_min()})
        check(edge);
    QVERIFY2(mismatches == 0, qPrintable(QStringLiteral("%1 mismatches, first %2").arg(mismatches).arg(first)));
}

// Hidden surfaces and rows of other kinds are left out; a surface shown again is back in its place.
void TestSurfaceExport::onlyVisibleSurfacesInRowOrder()
{
    // The rows will be: 0 a triangle, 1 a plane curve, 2 a space curve, 3 a triangle, 4 a triangle
    // without area. Only rows 0 and 3 may reach the file.
    PlotsModel model;
    model.addPlot(triangle({1, 0, 0}, {2, 0, 0}, {1, 1, 0}));
    model.addFunction(QStringLiteral("x^2"), Space2D, {});
    model.addFunction(QStringLiteral("t->vector{t, t, t}"), Space3D, {});
    model.addPlot(triangle({5, 0, 0}, {6, 0, 0}, {5, 1, 0}));
    // Collinear vertices: a triangle without area, which is not written.
    model.addPlot(triangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
    Plotter plotter(&model);
    const QString path = m_dir.filePath(QStringLiteral("visible.stl"));
    QCOMPARE(model.rowCount(), 5);

    // Exports afresh on each call and gives one "first vertex / normal" entry per facet, in file
    // order. A failed export gives the single entry "failed", so it can't pass for a file without
    // facets.
    auto facetsOf = [&]() {
        if (!plotter.exportSurfaces(path))
            return QStringList{QStringLiteral("failed")};
        QStringList first;
        const QString text = QString::fromLatin1(contents(path));
        // By default the dot doesn't match a line end, so each (.*) stays within its own line.
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("facet normal (.*)\\n     outer loop\\n       vertex (.*)\\n")).globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            first << m.captured(2) + QStringLiteral(" / ") + m.captured(1);
        }
        return first;
    };
    const QStringList all{QStringLiteral("1 0 0 / 0 0 1"), QStringLiteral("5 0 0 / 0 0 1")};
    QCOMPARE(facetsOf(), all);
    QVERIFY(contents(path).contains("endfacet\n\n  facet normal"));

    // Row 3 is the second triangle. It is hidden and shown through the item alone, with no call to
    // the plotter, so each export has to ask for the visibility again.
    auto* second = model.index(3, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
    second->setVisible(false);
    QCOMPARE(facetsOf(), QStringList{all[0]});
    second->setVisible(true);
    QCOMPARE(facetsOf(), all);
}

// An implicit surface holds one normal per vertex and says so; explicit ones, one per triangle.
void TestSurfaceExport::normalsPerVertex()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x^2+y^2+z^2-16"), Space3D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x*y"), Space3D, {}).isEmpty());
    Plotter plotter(&model);
    // The last two arguments are the first and last row, so 0 and 1 cover both formulas. The tests
    // built on fixed meshes make no such call.
    plotter.updatePlots(QModelIndex(), 0, 1);
    const QString path = m_dir.filePath(QStringLiteral("normals.x3d"));
    QVERIFY(plotter.exportSurfaces(path));
    const QByteArray text = contents(path);
    const int sphere = text.indexOf("normalPerVertex='true'");
    const int grid = text.indexOf("normalPerVertex='false'");
    // indexOf gives -1 for a missing text. The first condition catches that for the implicit
    // surface, and the second for the explicit one, as its position must exceed a positive number;
    // it also checks that the shapes follow the row order.
    QVERIFY(sphere > 0 && grid > sphere);
}

void TestSurfaceExport::bytesUnchanged_data()
{
    QTest::addColumn<QStringList>("surfaces"); // a name after "-" is added hidden
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("digest");
    // Each case becomes three data rows, one per format. The surfaces string is split at its
    // commas, and each name is handed to ExportMeshes::add.
    const struct
    {
        const char* surfaces;
        const char* stl;
        const char* binaryStl;
        const char* x3d;
    } cases[] = {
        {"gyroid",
         "a4e2b5b39126c5cfdda3e5be577f254a2422ad84ba9322a9d3ffd9268b95d2c2",
         "ca143dae8ab6d0ae6146abe2735cf15aa6638c56a84b81dde722ddd04f0a22ce",
         "94f0f2cc13cc24b438d4e4c3cf5a1cc11c81200467652b728a976cde5173d608"},
        {"sphere",
         "5eb1c432cbbae284d53cad956516f987d6613adf081fa8bb1cef9c37d6200bf4",
         "089cc6d72c3e39cae0e28d02adf9a816477adea45bab04943b99446d481b571e",
         "8b7e2f4a9e28f89357b49e6af51ba1a22674d3660b79a8e1599b88469d1ba6b0"},
        {"blobs",
         "f6211a2d41edec2d5fd767188fe3f2c31ade62c849acc05c858928600d32e92e",
         "79fe58a9ad35e0dd15c9e6e5c4fdcc2f423b14ab93e7d2766fbdcc5e073522dc",
         "c4d9e9c30adff16c17eae431a7953714e9e48808c19c12960c29bf365be843d7"},
        {"saddle",
         "82cc0667f44267cdfe2c0db8ed5c552603b80389b0abbbe54b2c2daf8fff68ad",
         "6d5e6394d85889116c6d307207feca73c6135bfc58735d172707833960d41a2a",
         "8ce6ed97985e2a879462eb12508ac5fac5a3da7d64e7565b7d42b8118f6b8f10"},
        {"y of x and z",
         "821b503586f0f6c6d4b1d3698f166c648c4acc27dc3cd47be7bec08813e60182",
         "1ea8f45db6944c324136e4b0b81270bf5b3cbe90b14b64c90a228bf969415f30",
         "64d1bbaf4c98c9799b26c4d471ab5da69cde42d53a9074c0a4814fdaf1312c8d"},
        {"cylindrical",
         "393193d2c82a41998f44de1a23f5b94920ff35253969ae807db525d97d8dfaf3",
         "06df2f790ad2132127744a4725ed0fea9c085852b62559add9cab02eaf3b6e92",
         "dcf376f15f6f4b9790db9233561604dc96723f89a4baabce07d1757c18d158d2"},
        {"spherical",
         "a434f28f8d6b4ef872c93bae201634d8522afe94b4c7d51a7c0171e0ed25f7a9",
         "98d304077419d0e29f71218175dcf4f45d8835d8ca6310dce60597a48125bfb5",
         "8f5347b7129da3c26ff492d5d83243256afdc8f2418348801168efac749ff81d"},
        {"torus",
         "4d5c0409d8e37457988111e96032d32a63aac527636122ef0336ccd0ebc503a3",
         "6046d1cfc230a645c694b801e2bf537c0df70820b46e81d1030f84b4c9bde043",
         "41141ae20660eeb28d9901f5e4a1a1cd9b95a7667cd90c6cc1431e3e63098b95"},
        {"soup",
         "8e757a498a20ce76139d8f24c0aeed7ef594d41b3ae4c1f8cbc9aed2dfe457d0",
         "0f73360f47ce3713eae5260b05a292fc7ff77e138592cb2df2b99531e33d3460",
         "0ebede6ea85173577adf773a5f134dd919db5e99c5f63a72e6c6688c6d291966"},
        {"soup with vertex normals",
         "82efc851387380e7dfb660374045f8e2730f71c2c5f23b86741b909d1a941470",
         "c30d10b0a796c1c243f64fa7645b3cf021c97f351777b32749d6aa9b90074614",
         "c86b6aea247a056236dde206cd760addc90f538a6f37053a25642c55fee4209a"},
        {"cubes",
         "61e31ffd44833273198024ce7fee3ab5963100f6f20641ce6608da6228840843",
         "1d36fe04ebb7b015ca7826d458a796206e9136d83f9e542ec0819239e35c13a7",
         "6bdd0dd7714bf2993e97e87daa4e8c7e6c84406aacaecbc1ed14d980d6e1f2d6"},
        {"sphere,-gyroid,saddle,soup",
         "7277ff7daafa8718eab762a23ced56f453850035ad583d55627cdcc90c796e3b",
         "019f4b6ddcb904673026e363e0f659e3b9bad22f2918055c74caec291520776a",
         "0c7fcc9e5985a361fda81d5e627a0781cf1546bfb00ae2fd3f0073ac912d474c"},
    };
    for (const auto& c : cases) {
        const QStringList surfaces = QString::fromLatin1(c.surfaces).split(QLatin1Char(','));
        QTest::newRow(qPrintable(QStringLiteral("%1 stl").arg(QLatin1String(c.surfaces)))) << surfaces << "stl" << QByteArray(c.stl);
        QTest::newRow(qPrintable(QStringLiteral("%1 binary stl").arg(QLatin1String(c.surfaces))))
            << surfaces << "binary stl" << QByteArray(c.binaryStl);
        QTest::newRow(qPrintable(QStringLiteral("%1 x3d").arg(QLatin1String(c.surfaces)))) << surfaces << "x3d" << QByteArray(c.x3d);
    }
}

// The files of meshes of every kind, by their SHA-256: any change to the welding, orientation,
// number formatting or write path that changes a byte shows here.
void TestSurfaceExport::bytesUnchanged()
{
    QFETCH(QStringList, surfaces);
    QFETCH(QString, format);
    QFETCH(QByteArray, digest);
    PlotsModel model;
    for (const QString& name : surfaces) {
        const bool hidden = name.startsWith(QLatin1Char('-'));
        Surface* surface = ExportMeshes::add(model, hidden ? name.mid(1) : name);
        // Stops the row at a name that yields no surface or an empty mesh, before the pointer is
        // used below.
        QVERIFY2(surface && surface->indexes().size() > 0, qPrintable(name));
        surface->setVisible(!hidden);
    }
    Plotter plotter(&model);
    // Text and binary STL share the suffix and even the path here, so the file name can't choose
    // between them; this setting must be made before the export.
    plotter.setBinaryStl(format == QLatin1String("binary stl"));
    const QString path = m_dir.filePath(format == QLatin1String("x3d") ? QStringLiteral("pinned.x3d") : QStringLiteral("pinned.stl"));
    // Written on the calling thread alone and on as many as there are cores.
    for (int threads : {1, 0}) {
        Surface::setMaximumWorkerThreads(threads);
        const bool written = plotter.exportSurfaces(path);
        // The limit holds for the whole process, so it is lifted before the first check; a failing
        // QVERIFY would otherwise leave later tests on one thread.
        Surface::setMaximumWorkerThreads(0);
        QVERIFY(written);
        // One digest serves both passes, so the bytes may not depend on the number of threads.
        // toHex writes lower-case digits, as the table does.
        QCOMPARE(QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex(), digest);
    }
}

// Out of memory while the mesh or its text is made, the export fails, says so and leaves the file
// that was there; with memory again it writes the whole file.
void TestSurfaceExport::outOfMemoryKeepsTheOldFile()
{
    PlotsModel model;
    QVERIFY(ExportMeshes::add(model, QStringLiteral("gyroid")));
    Plotter plotter(&model);
    for (const char* name : {"starved.stl", "starved.x3d", "starved binary.stl"}) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        plotter.setBinaryStl(QLatin1String(name).contains(QLatin1String("binary")));
        // The successful export at the end of the previous pass was of this same gyroid. Reusing
        // anything kept from it could avoid the large allocations that are meant to fail.
        PrintableMesh::forgetKept();
        // Has to be set up before the export that warns. Qt Test fails the function if the
        // announced message never comes, so this is also the check that the failure is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("couldn't write .* out of memory")));
        // 1 << 20 is 1048576 bytes. Smaller requests still succeed, which leaves room for building
        // the warning text.
        failingAllocations = 1 << 20;
        const bool written = plotter.exportSurfaces(path);
        // Reset before any check, so that Qt Test and contents() work with normal memory again.
        failingAllocations = 0;
        QVERIFY(!written);
        QCOMPARE(contents(path), QByteArray("earlier"));
        QVERIFY(plotter.exportSurfaces(path));
        QVERIFY(contents(path).size() > 1000000);
    }
}

void TestSurfaceExport::failuresKeepTheOldFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("a directory") << "directory";
    QTest::newRow("a missing folder") << "missing";
    QTest::newRow("a read-only file") << "read-only";
}

// The library reports each failure and leaves what was at the path untouched.
void TestSurfaceExport::failuresKeepTheOldFile()
{
    QFETCH(QString, where);
    PlotsModel model;
    model.addPlot(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    Plotter plotter(&model);
    for (const char* suffix : {".stl", ".x3d", ".png"}) {
        QString path;
        QByteArray before;
        // Declared inside the loop, so the object lives through all the checks for this suffix and
        // is destroyed before the next one.
        std::unique_ptr<ReadOnlyFile> locked;
        if (where == QLatin1String("directory")) {
            path = m_dir.filePath(QStringLiteral("folder") + QLatin1String(suffix));
            // Creates a directory that bears the target's own name, such as folder.stl, so no file
            // can be put there.
            QVERIFY(QDir(m_dir.path()).mkpath(path));
        } else if (where == QLatin1String("missing")) {
            path = m_dir.filePath(QStringLiteral("missing/out") + QLatin1String(suffix));
        } else {
            path = m_dir.filePath(QStringLiteral("locked") + QLatin1String(suffix));
            locked.reset(new ReadOnlyFile(path, "previous content"));
            QVERIFY(locked->isReady());
        }
        // For a directory and for a missing path this is empty, as neither can be opened. Only the
        // read-only case compares real content; the missing path gets the exists check further
        // down.
        before = contents(path);
        QVERIFY2(!plotter.save(QUrl::fromLocalFile(path)), qPrintable(path));
        QCOMPARE(contents(path), before);
        if (where == QLatin1String("missing"))
            QVERIFY(!QFile::exists(path));
        // The mesh formats are tried through both entry points, save and exportSurfaces; the image
        // goes through save alone.
        if (QLatin1String(suffix) != QLatin1String(".png")) {
            QVERIFY(!plotter.exportSurfaces(path));
            QCOMPARE(contents(path), before);
        }
    }
}

void TestSurfaceExport::saveByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("start");
    // The hex escape ends at P, which is no hex digit, so the array is the byte 0x89 followed by
    // PNG, the way PNG files begin.
    QTest::newRow("png") << "frame.png" << true << QByteArray("\x89PNG");
    QTest::newRow("jpeg") << "frame.jpg" << true << QByteArray("\xff\xd8");
    QTest::newRow("pdf") << "frame.pdf" << true << QByteArray("%PDF-");
    QTest::newRow("stl") << "frame.stl" << true << QByteArray("solid myplot\n");
    QTest::newRow("x3d") << "frame.x3d" << true << QByteArray("<?xml");
    // An upper-case suffix takes the image branch, and no image format is called PDF.
    QTest::newRow("upper-case PDF") << "frame.PDF" << false << QByteArray();
    QTest::newRow("no suffix") << "frame" << false << QByteArray();
}

void TestSurfaceExport::saveByName()
{
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(QByteArray, start);
    PlotsModel model;
    model.addPlot(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    Plotter plotter(&model);
    const QString path = m_dir.filePath(name);
    QCOMPARE(plotter.save(QUrl::fromLocalFile(path)), saved);
    QVERIFY(contents(path).startsWith(start));
    // A refused name must leave no file at all, not even an empty one.
    QCOMPARE(QFile::exists(path), saved);
    if (name == QLatin1String("frame.png")) {
        const QImage image(path);
        QCOMPARE(image.size(), QSize(40, 30));
        // PNG is lossless, so the pixel has to match the frame's fill exactly; the JPEG row is
        // checked only by its first bytes.
        QCOMPARE(image.pixelColor(20, 15), QColor(10, 200, 30));
    }
    // Counts the page objects of the PDF. The line end or space after Page keeps out "/Type
    // /Pages", the page tree node, which would otherwise be counted too.
    if (name == QLatin1String("frame.pdf"))
        QCOMPARE(contents(path).count("/Type /Page\n") + contents(path).count("/Type /Page "), 1);
}

void TestSurfaceExport::saveFileInAnyCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("lower case") << "case.png" << true << QByteArray("\x89PNG");
    QTest::newRow("upper-case PDF") << "Case.PDF" << true << QByteArray("%PDF-");
    QTest::newRow("mixed-case PNG") << "Case.Png" << true << QByteArray("\x89PNG");
    QTest::newRow("upper-case STL") << "MESH.STL" << true << QByteArray("solid myplot\n");
    // The old content is the expected start here: with no format for the suffix, the file already
    // there must survive.
    QTest::newRow("unknown suffix") << "Case.XYZ" << false << QByteArray("earlier");
}

// The file gets the name asked for, whatever the case of its suffix; nothing is left beside it,
// and a file already there stays as it was when the new one cannot be written.
void TestSurfaceExport::saveFileInAnyCase()
{
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(QByteArray, start);
    // A new directory for each row, so the listing at the end can be compared with a single name.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    PlotsModel model;
    model.addPlot(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    Plotter plotter(&model);
    QCOMPARE(plotter.saveFile(path), saved);
    QVERIFY(contents(path).startsWith(start));
    // Hidden entries are listed as well, so a leftover temporary file with a leading dot would
    // show. The names are compared with their case, so Case.Png may not turn into Case.png.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
}

void TestSurfaceExport::filters()
{
    Plotter plotter;
    QCOMPARE(plotter.filters(), (QStringList{QStringLiteral("PNG Image (*.png)"), QStringLiteral("PDF Document (*.pdf)"),
                                             QStringLiteral("X3D Document (*.x3d)"), QStringLiteral("STL Document (*.stl)"),
                                             QStringLiteral("Binary STL Document (*.stl)")}));
    // Both STL filters end in *.stl, so the filter's text has to tell them apart: the last one is
    // binary and the one at index 3 is text.
    QVERIFY(Plotter3DES::isBinaryStlFilter(plotter.filters().last()));
    QVERIFY(!Plotter3DES::isBinaryStlFilter(plotter.filters()[3]));
    // Only local files can be written, so a web address is refused even with a known suffix.
    QVERIFY(!plotter.save(QUrl(QStringLiteral("http://example.org/frame.png"))));
}

QTEST_MAIN(TestSurfaceExport)
#include "tst_surfaceexport.moc"
