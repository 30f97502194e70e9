#include "marchingcubes.h"

#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

using namespace Zorvan;

class TestImplicitSurf : public QObject
{
    Q_OBJECT

private slots:
    void outOfMemoryIsAnError();
};

// Memory runs out at each allocation of an update in turn: the surface reports it in its
// errors and holds no mesh (or, when only a smaller grid fitted, part of one), and the next
// update with memory enough draws the whole surface and drops the message.
void TestImplicitSurf::outOfMemoryIsAnError()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x^2+y^2+z^2-16"), Space3D, {}).isEmpty());
    auto* surface = dynamic_cast<Surface*>(model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    QVERIFY(surface);
    surface->update(QVector3D(), QVector3D());
    QVERIFY(surface->isCorrect());
    const QVector<QVector3D> whole = surface->vertices();
    QVERIFY(!whole.isEmpty());

    int failures = 0;
    for (int after = 0; after < 1000; ++after) {
        MarchingCubes::failAllocationsAfter(after);
        surface->update(QVector3D(), QVector3D());
        MarchingCubes::failAllocationsAfter(-1);
        if (surface->isCorrect())
            break;
        ++failures;
        const QString errors = surface->errors().join(QLatin1Char('\n'));
        QVERIFY2(errors.contains(QLatin1String("Not enough memory for the surface")), qPrintable(errors));
        QCOMPARE(surface->errors().size(), 1);
        QCOMPARE(errors.contains(QLatin1String("only part of it")), !surface->vertices().isEmpty());
        QCOMPARE(surface->normals().size(), surface->vertices().size());
    }
    QVERIFY(failures >= 5);
    QVERIFY(surface->errors().isEmpty());
    QCOMPARE(surface->vertices(), whole);
}

QTEST_GUILESS_MAIN(TestImplicitSurf)
#include "tst_implicitsurf.moc"
