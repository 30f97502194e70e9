// SPDX-License-Identifier: MIT
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/pointsofinterest.h>
#include <ZorvanWidgets/plotsview2d.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

// The view with its mapping to pixels at hand.
class View : public PlotsView2D
{
public:
    using Plotter2D::toWidget;
};

// Pixels that differ between two pictures within `radius` of `centre`.
int differingNear(const QImage& a, const QImage& b, const QPoint& centre, int radius)
{
    int n = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (a.valid(x, y) && b.valid(x, y))
                n += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return n;
}

void hover(QWidget* widget, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// The marks of the current curve in the 2D view, used with the pointer.
class TestPointMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void offByDefault();
    void marksOfTheCurrentCurve();
    void hoverShowsAndClickKeeps();

private:
    PlotsModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    View* m_view = nullptr;
};

void TestPointMarks::init()
{
    m_model = new PlotsModel;
    m_model->addFunction(QStringLiteral("x^2"), Space2D, {});
    m_model->addFunction(QStringLiteral("x+2"), Space2D, {});
    m_selection = new QItemSelectionModel(m_model);
    m_view = new View;
    m_view->resize(400, 400);
    m_view->setModel(m_model);
    m_view->setSelectionModel(m_selection);
    m_selection->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestPointMarks::cleanup()
{
    delete m_view;
    delete m_selection;
    delete m_model;
}

void TestPointMarks::offByDefault()
{
    QVERIFY(!m_view->showPointsOfInterest());
    const QImage plain = m_view->grab().toImage();
    QVERIFY(m_view->pointsOfInterest().isEmpty());
    m_view->setShowPointsOfInterest(true);
    const QImage marked = m_view->grab().toImage();
    QVERIFY(!m_view->pointsOfInterest().isEmpty());
    // The mark of the crossing at (2, 4) is drawn there.
    QVERIFY(differingNear(plain, marked, m_view->toWidget(QPointF(2, 4)).toPoint(), 5) > 10);
}

// x^2 has its root and minimum at 0 and meets x+2 at -1 and 2; the marks follow the current row.
void TestPointMarks::marksOfTheCurrentCurve()
{
    m_view->setShowPointsOfInterest(true);
    m_view->grab();
    QVector<QPair<int, QPointF>> got;
    for (const PointOfInterest& p : m_view->pointsOfInterest())
        got.append({int(p.kind), p.position});
    std::sort(got.begin(), got.end(), [](const QPair<int, QPointF>& a, const QPair<int, QPointF>& b) {
        return a.first != b.first ? a.first < b.first : a.second.x() < b.second.x();
    });
    const QVector<QPair<int, QPointF>> expected{{PointOfInterest::Root, {0, 0}}, {PointOfInterest::Minimum, {0, 0}},
                                                {PointOfInterest::Intersection, {-1, 1}}, {PointOfInterest::Intersection, {2, 4}}};
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).first, expected.at(i).first);
        QVERIFY(std::abs(got.at(i).second.x() - expected.at(i).second.x()) <= 1e-12);
        QVERIFY(std::abs(got.at(i).second.y() - expected.at(i).second.y()) <= 1e-12);
    }
    // The line has a root at -2 and the same two crossings; a hidden partner gives none.
    m_selection->setCurrentIndex(m_model->index(1, 0), QItemSelectionModel::ClearAndSelect);
    m_view->grab();
    QCOMPARE(m_view->pointsOfInterest().size(), 3);
    m_model->index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>()->setVisible(false);
    m_view->grab();
    QCOMPARE(m_view->pointsOfInterest().size(), 1);
    QCOMPARE(m_view->pointsOfInterest().first().position.x(), -2.);
}

// Hovering near a mark snaps the trace to it and tells its coordinates; a click keeps the label
// after the pointer leaves, a second click lets it go.
void TestPointMarks::hoverShowsAndClickKeeps()
{
    m_view->setShowPointsOfInterest(true);
    const QImage marks = m_view->grab().toImage();
    const QPoint mark = m_view->toWidget(QPointF(2, 4)).toPoint();
    const QPoint label = mark + QPoint(40, -16);
    QSignalSpy status(m_view, &PlotsView2D::status);
    hover(m_view, mark + QPoint(3, 2));
    QVERIFY(!status.isEmpty());
    QCOMPARE(status.last().first().toString(), QStringLiteral("intersection (2, 4)"));
    // The crosshair stands on the mark, not under the pointer.
    const QImage hovered = m_view->grab().toImage();
    const QRgb cross = hovered.pixel(mark.x(), mark.y() + 30);
    QCOMPARE(QColor(cross), QColor(192, 0, 0));
    QVERIFY(differingNear(marks, hovered, label, 12) > 20);

    const QPoint far(20, 380);
    hover(m_view, far);
    QVERIFY(status.last().first().toString().startsWith(QLatin1String("x=")));
    QCOMPARE(differingNear(marks, m_view->grab().toImage(), label, 12), 0);

    QTest::mouseClick(m_view, Qt::LeftButton, {}, mark + QPoint(2, 0));
    hover(m_view, far);
    QVERIFY(differingNear(marks, m_view->grab().toImage(), label, 12) > 20);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, mark + QPoint(2, 0));
    hover(m_view, far);
    QCOMPARE(differingNear(marks, m_view->grab().toImage(), label, 12), 0);
}

QTEST_MAIN(TestPointMarks)
#include "tst_pointmarks.moc"
