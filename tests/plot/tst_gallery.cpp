// SPDX-License-Identifier: MIT
// The gallery of examples in data/plots: every example parses, is read as the plot type it was
// written for, and draws something in the default viewport or box.

#include "backendregistry.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsdictionarymodel.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace Zorvan;

namespace {

// These strings are compared in full with typeName() of the graphs and nameOf() of the registry,
// so they must match the registered names character for character. Changing a name there means
// changing it here.
const QString YOfX = QStringLiteral("Plane Curve F(y)");
const QString XOfY = QStringLiteral("Plane Curve F(x)");
const QString Polar = QStringLiteral("Polar Curve r=F(p: Polar)");
const QString Parametric2D = QStringLiteral("Parametric Curve 2D");
const QString Implicit = QStringLiteral("Implicit Curve");
const QString PolarImplicit = QStringLiteral("Polar implicit Curve 0=F(r: Radial, p: Polar)");
const QString Parametric3D = QStringLiteral("Parametric Curve 3D");
const QString ZOfXY = QStringLiteral("Surface z=F(x,y)");
const QString YOfXZ = QStringLiteral("Surface y=F(x,z)");
const QString XOfYZ = QStringLiteral("Surface x=F(y,z)");
const QString Cylindrical = QStringLiteral("Cylindrical Surface z=F(r: Radial, p: Polar)");
const QString Spherical = QStringLiteral("Spherical Surface Radial=F(t:Azimuth, p: Polar)");
const QString ParametricSurface = QStringLiteral("Parametric Surface");
const QString ImplicitSurface = QStringLiteral("Implicit Surface");
const QString Region = QStringLiteral("Region");
const QString PolarRegion = QStringLiteral("Polar Region");

// Each example of the gallery and the plot type it was written for.
const QVector<QPair<QString, QString>>& examplesAndTypes()
{
    // Built at the first call and shared by the tests afterwards. The first string is the name of
    // the entry in the gallery, the second the type it must get; a new example needs a row here,
    // or everyExampleIsListedOnce() fails.
    static const QVector<QPair<QString, QString>> table{
        {QStringLiteral("parabola"), YOfX},
        {QStringLiteral("cubic"), YOfX},
        {QStringLiteral("sine"), YOfX},
        {QStringLiteral("tangent"), YOfX},
        {QStringLiteral("reciprocal"), YOfX},
        {QStringLiteral("bell_curve"), YOfX},
        {QStringLiteral("sinc"), YOfX},
        {QStringLiteral("damped_wave"), YOfX},
        {QStringLiteral("catenary"), YOfX},
        {QStringLiteral("absolute_value"), YOfX},
        {QStringLiteral("staircase"), YOfX},
        {QStringLiteral("sideways_parabola"), XOfY},
        {QStringLiteral("sideways_sine"), XOfY},
        {QStringLiteral("cardioid"), Polar},
        {QStringLiteral("limacon"), Polar},
        {QStringLiteral("rose3"), Polar},
        {QStringLiteral("rose4"), Polar},
        {QStringLiteral("archimedean_spiral"), Polar},
        {QStringLiteral("logarithmic_spiral"), Polar},
        {QStringLiteral("butterfly"), Polar},
        {QStringLiteral("heart"), Parametric2D},
        {QStringLiteral("lissajous"), Parametric2D},
        {QStringLiteral("lissajous_5_4"), Parametric2D},
        {QStringLiteral("astroid"), Parametric2D},
        {QStringLiteral("deltoid"), Parametric2D},
        {QStringLiteral("cycloid"), Parametric2D},
        {QStringLiteral("spirograph"), Parametric2D},
        {QStringLiteral("involute"), Parametric2D},
        {QStringLiteral("circle"), Implicit},
        {QStringLiteral("ellipse"), Implicit},
        {QStringLiteral("hyperbola"), Implicit},
        {QStringLiteral("folium_of_descartes"), Implicit},
        {QStringLiteral("lemniscate"), Implicit},
        {QStringLiteral("cassini_oval"), Implicit},
        {QStringLiteral("devils_curve"), Implicit},
        {QStringLiteral("elliptic_curve"), Implicit},
        {QStringLiteral("trifolium"), Implicit},
        {QStringLiteral("heart_implicit"), Implicit},
        {QStringLiteral("wavy_grid"), Implicit},
        {QStringLiteral("polar_lemniscate"), PolarImplicit},
        {QStringLiteral("polar_rose"), PolarImplicit},
        {QStringLiteral("helix"), Parametric3D},
        {QStringLiteral("trefoil_knot"), Parametric3D},
        {QStringLiteral("viviani"), Parametric3D},
        {QStringLiteral("conical_spiral"), Parametric3D},
        {QStringLiteral("saddle"), ZOfXY},
        {QStringLiteral("monkey_saddle"), ZOfXY},
        {QStringLiteral("sombrero"), ZOfXY},
        {QStringLiteral("paraboloid"), ZOfXY},
        {QStringLiteral("gaussian_hill"), ZOfXY},
        {QStringLiteral("egg_crate"), ZOfXY},
        {QStringLiteral("ripple_wall"), YOfXZ},
        {QStringLiteral("sideways_paraboloid"), XOfYZ},
        {QStringLiteral("cone"), Cylindrical},
        {QStringLiteral("helicoid"), Cylindrical},
        {QStringLiteral("sphere"), Spherical},
        {QStringLiteral("bumpy_sphere"), Spherical},
        {QStringLiteral("torus"), ParametricSurface},
        {QStringLiteral("klein_bottle"), ParametricSurface},
        {QStringLiteral("mobius_strip"), ParametricSurface},
        {QStringLiteral("ball"), ImplicitSurface},
        {QStringLiteral("gyroid"), ImplicitSurface},
        {QStringLiteral("torus_implicit"), ImplicitSurface},
        {QStringLiteral("hyperboloid"), ImplicitSurface},
        {QStringLiteral("double_cone"), ImplicitSurface},
        {QStringLiteral("rounded_cube"), ImplicitSurface},
        {QStringLiteral("heart_surface"), ImplicitSurface},
        {QStringLiteral("disc"), Region},
        {QStringLiteral("below_parabola"), Region},
        {QStringLiteral("diamond"), Region},
        {QStringLiteral("annulus"), Region},
        {QStringLiteral("same_sign"), Region},
        {QStringLiteral("limacon_region"), PolarRegion},
    };
    return table;
}

// Top edge first with a negative height, as y grows upwards: it spans -10 to 10 both ways.
const QRectF DefaultViewport(-10, 10, 20, -20);

// Global because a Qt message handler is a plain function and cannot carry a pointer to the test
// object.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug and info messages are dropped; warnings and anything more serious are kept for the
    // check after loading.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

bool isFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// The length of the segments of the curve with both ends inside the viewport.
double visibleLength(const PlaneCurve& curve)
{
    // Normalizing turns (-10, 10, 20, -20) into (-10, -10, 20, 20), the same area with a positive
    // height.
    const QRectF area = DefaultViewport.normalized();
    const QVector<QPointF>& points = curve.points();
    // A jump is the index of the first point after a break. A jump of 5 therefore leaves out the
    // segment from point 4 to point 5, which would otherwise add a line that is not part of the
    // curve.
    const QVector<int> jumps = curve.jumps();
    double length = 0;
    for (int i = 1; i < points.size(); ++i) {
        if (!jumps.contains(i) && area.contains(points[i - 1]) && area.contains(points[i])
            && std::isfinite(points[i - 1].y()) && std::isfinite(points[i].y()))
            length += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
    }
    return length;
}

int finitePoints(const SpaceCurve& curve)
{
    // The two iterators come from separate calls of points(), so this relies on both calls giving
    // the same list and not two copies.
    return int(std::count_if(curve.points().begin(), curve.points().end(), isFinite));
}

// Triangles whose three corners exist and are finite.
int finiteTriangles(const Surface& surface)
{
    const QVector<QVector3D> vertices = surface.vertices();
    const QVector<unsigned int> indexes = surface.indexes();
    int count = 0;
    // Three indexes make a triangle, and a rest of one or two is ignored: 7 indexes count as two
    // triangles.
    for (int i = 0; i + 2 < indexes.size(); i += 3) {
        bool finite = true;
        // The index is compared with the number of vertices before it is used, and the && stops
        // there, so a bad index makes the triangle not count instead of reading past the end.
        for (int k = 0; k < 3; ++k)
            finite = finite && indexes[i + k] < unsigned(vertices.size()) && isFinite(vertices[indexes[i + k]]);
        // A bool adds 0 or 1.
        count += finite;
    }
    return count;
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyExampleIsListedOnce();
    void everyPlotTypeIsShown();
    void examples_data();
    void examples();

private:
    // A member, so that the directory exists as long as the test object; it is removed together
    // with it.
    QTemporaryDir m_data;
    PlotsDictionaryModel m_gallery;
    // What was reported while loading, kept apart from g_warnings for everyExampleIsListedOnce().
    QStringList m_loadWarnings;
};

// The gallery is read as a host reads it, through the folders of ZORVAN_PLOTS_PATH, with data
// locations of the test's own so that no installed gallery joins in.
void TestGallery::initTestCase()
{
    // The paths below would be useless without a directory, and a failure here stops the whole
    // test.
    QVERIFY(m_data.isValid());
    // The variables have to be set before createAllDictionaries() looks for the folders. Both data
    // locations point to the same empty directory, so the entries come from ZORVAN_GALLERY alone.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
    qputenv("ZORVAN_PLOTS_PATH", ZORVAN_GALLERY);
    // Installed for the loading only and put back right after, so that messages of the later tests
    // reach the usual handler.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    m_gallery.createAllDictionaries();
    qInstallMessageHandler(previous);
    m_loadWarnings = g_warnings;
}

// Every formula of the gallery parses, has a name of its own and a description, and is in the
// table of this test.
void TestGallery::everyExampleIsListedOnce()
{
    // Comparing with an empty list, rather than testing for emptiness, makes the failure show a
    // warning that was collected.
    QCOMPARE(m_loadWarnings, QStringList());
    QStringList listed;
    for (int row = 0; row < m_gallery.rowCount(); ++row) {
        const QStandardItem* entry = m_gallery.item(row);
        // The tooltip carries the description of the example.
        QVERIFY2(!entry->toolTip().isEmpty(), qPrintable(entry->text()));
        QVERIFY2(!listed.contains(entry->text()), qPrintable(entry->text()));
        listed << entry->text();
    }
    QStringList tested;
    for (const auto& example : examplesAndTypes())
        tested << example.first;
    // Sorted because the order of loading does not matter here. The lists must then agree entry by
    // entry, so an example missing on either side, or a name twice in the table, fails.
    listed.sort();
    tested.sort();
    QCOMPARE(listed, tested);
}

void TestGallery::everyPlotTypeIsShown()
{
    QSet<QString> registered;
    const BackendRegistry* registry = BackendRegistry::instance();
    for (const QString& id : registry->ids())
        registered.insert(registry->nameOf(id));
    QSet<QString> shown;
    for (const auto& example : examplesAndTypes())
        shown.insert(example.second);
    // Equality works in both directions: a registered type without an example fails, and so does a
    // type in the table that no backend is registered under.
    QCOMPARE(shown, registered);
}

void TestGallery::examples_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    for (const auto& example : examplesAndTypes()) {
        int row = 0;
        // A name that is not in the gallery ends with row equal to rowCount(), which examples()
        // reports as a failure of that example before using the row.
        while (row < m_gallery.rowCount() && m_gallery.item(row)->text() != example.first)
            ++row;
        QTest::newRow(qPrintable(example.first)) << row << example.second;
    }
}

// The example is read in the space its comments name, else in the plane when it can be drawn
// there (as the dictionary's preview does, which shows exactly that plot), else in space.
void TestGallery::examples()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QVERIFY2(row < m_gallery.rowCount(), "not in the gallery");
    const QStandardItem* entry = m_gallery.item(row);
    const Expression formula(entry->data(PlotsDictionaryModel::FormulaRole).toString());
    QVERIFY(formula.isCorrect());

    // An entry without a declared space gives 0, which is then taken as "try the plane first".
    const int declared = entry->data(PlotsDictionaryModel::SpaceRole).toInt();
    Dimension space = declared ? Dimension(declared) : Space2D;
    PlotBuilder builder = PlotsFactory::self()->requestPlot(formula, space, {});
    // Space is tried only when nothing was declared. A formula whose declared space cannot draw it
    // fails at the check below instead of passing in the other one.
    if (!declared && !builder.canDraw()) {
        space = Space3D;
        builder = PlotsFactory::self()->requestPlot(formula, space, {});
    }
    QVERIFY2(builder.canDraw(), qPrintable(builder.errors().join(QLatin1Char('\n'))));
    // The graph belongs to this test and not to a model, so the pointer deletes it, also when a
    // check returns early.
    const std::unique_ptr<FunctionGraph> graph(builder.create(Qt::blue, entry->text()));
    QCOMPARE(graph->typeName(), type);

    const QVector3D origin;
    if (auto* curve = dynamic_cast<PlaneCurve*>(graph.get())) {
        curve->update(DefaultViewport);
        // More than 5 units must be visible in a viewport 20 units wide, so a curve that is mostly
        // outside or undefined does not pass. The measured length is printed on failure.
        QVERIFY2(visibleLength(*curve) > 5, qPrintable(QString::number(visibleLength(*curve))));
    } else if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(graph.get())) {
        // Both corners are the origin, so no box of its own is passed in; more than 10 finite
        // points have to come out all the same.
        spaceCurve->update(origin, origin);
        QVERIFY(finitePoints(*spaceCurve) > 10);
    } else if (auto* surface = dynamic_cast<Surface*>(graph.get())) {
        surface->update(origin, origin);
        QVERIFY2(finiteTriangles(*surface) > 10, qPrintable(QString::number(finiteTriangles(*surface))));
    } else {
        QFAIL("not a curve or a surface");
    }
    // Asked after update(), so that errors found while sampling would count as well as those of
    // the formula.
    QVERIFY2(graph->isCorrect(), qPrintable(graph->errors().join(QLatin1Char('\n'))));

    // An example with a declared space is left out, as the preview is compared only where the
    // plane-first choice above was made.
    if (!declared) {
        m_gallery.setCurrentRow(row);
        // Selecting the row fills the preview model, whose first row holds the plot. The value is
        // a null pointer if there is none, hence the check before typeName().
        const auto* preview = m_gallery.plotModel()->index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
        QVERIFY(preview);
        QCOMPARE(preview->typeName(), type);
    }
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestGallery)
#include "tst_gallery.moc"
