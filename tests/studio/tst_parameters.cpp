// SPDX-License-Identifier: MIT
#include "mainwindow.h"
#include "parameterpanel.h"
#include "session.h"
#include "shownplots.h"
#include "view2d.h"

#include <QUndoStack>

#include <ZorvanPlot/plotsmodel.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using namespace Studio;
using Zorvan::PlotsModel;

namespace {

// The centre of the slider's handle, where a person grabs it.
QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Pixels that differ between two pictures of the same size.
int differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

} // namespace

// The parameter sliders of the studio, driven with real key and mouse events on the window.
class TestParameters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typedLinesMakeDefinitionsAndSliders();
    void rangeIsEditable_data();
    void rangeIsEditable();
    void draggingTheSliderRedraws();
    void playSweepsUntilPressedOrEscape();
    void sessionKeepsParameterPlots();
    void marksFollowTheParameter();
    void definitionsAreUndone();

private:
    QWidget* editor() const { return m_window->findChild<QWidget*>(QStringLiteral("formulaEditor")); }
    View2D* view2d() const { return m_window->findChild<View2D*>(QStringLiteral("view2d")); }
    ParameterPanel* panel() const { return m_window->parameterPanel(); }
    QWidget* row(const QString& name) const
    {
        return panel()->findChild<QWidget*>(QStringLiteral("parameter_") + name);
    }
    template<class W>
    W* part(const QString& name, const char* which) const
    {
        QWidget* r = row(name);
        return r ? r->findChild<W*>(QLatin1String(which)) : nullptr;
    }
    double value(const QString& name) const
    {
        return m_window->plotsModel()->indexForDefinition(name).data(PlotsModel::ValueRole).toDouble();
    }
    void type(const QString& formula);
    QImage picture()
    {
        m_window->shownPlots()->waitForIdle(5000);
        QCoreApplication::processEvents();
        return view2d()->grab().toImage();
    }

    QTemporaryDir m_dir;
    MainWindow* m_window = nullptr;
};

void TestParameters::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    QCoreApplication::setOrganizationName(QStringLiteral("ZorvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("StudioParameters"));
}

void TestParameters::init()
{
    QSettings().clear();
    m_window = new MainWindow;
    m_window->setBatchMode(true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
}

void TestParameters::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestParameters::type(const QString& formula)
{
    QWidget* e = editor();
    e->setFocus();
    QTest::keyClicks(e, formula);
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    QTest::keyClick(e, Qt::Key_Return);
}

// A free name becomes a parameter with a slider; a typed number definition gets one too, a
// function definition is a row of its own without one; a name already defined is not made again.
void TestParameters::typedLinesMakeDefinitionsAndSliders()
{
    PlotsModel* model = m_window->plotsModel();
    QVERIFY(!panel()->isVisible());
    type(QStringLiteral("a*sin(x)"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(panel()->names(), QStringList{QStringLiteral("a")});
    QVERIFY(panel()->isVisible());
    auto* slider = part<QSlider>(QStringLiteral("a"), "slider");
    QVERIFY(slider);
    // -10..10 in steps of 0.1, at 1.
    QCOMPARE(slider->maximum() - slider->minimum(), 200);
    QCOMPARE(slider->value(), 110);
    QCOMPARE(part<QLabel>(QStringLiteral("a"), "value")->text(), QStringLiteral("a = 1"));
    QVERIFY(model->indexForDefinition(QStringLiteral("a")).data(PlotsModel::ParameterRole).toBool());

    type(QStringLiteral("b=2"));
    type(QStringLiteral("f(x)=x^2+1"));
    type(QStringLiteral("a*x+b+c"));
    for (const char* name : {"b", "f", "c"})
        QCOMPARE(model->indexForDefinition(QLatin1String(name)).data(PlotsModel::KindRole).toString(), QStringLiteral("definition"));
    QCOMPARE(panel()->names(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(part<QLabel>(QStringLiteral("b"), "value")->text(), QStringLiteral("b = 2"));
    QCOMPARE(model->rowCount(), 6);

    // A definition that refers to itself is refused under the editor and adds nothing.
    type(QStringLiteral("d=d+1"));
    QCOMPARE(model->rowCount(), 6);
    auto* message = m_window->findChild<QLabel*>(QStringLiteral("formulaMessage"));
    QVERIFY(message->isVisible());
    QVERIFY2(message->text().contains(QLatin1String("itself")), qPrintable(message->text()));

    // Removing the parameter's row takes its slider away.
    QVERIFY(model->removeRows(model->indexForDefinition(QStringLiteral("c")).row(), 1));
    QCOMPARE(panel()->names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestParameters::rangeIsEditable_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("positions");

    QTest::newRow("minimum") << "minimum" << "0" << 0. << 10. << 0.1 << 100;
    QTest::newRow("maximum") << "maximum" << "2.5" << -10. << 2.5 << 0.1 << 125;
    QTest::newRow("step") << "step" << "0.5" << -10. << 10. << 0.5 << 40;
    QTest::newRow("empty range refused") << "maximum" << "-20" << -10. << 10. << 0.1 << 200;
    QTest::newRow("no step refused") << "step" << "0" << -10. << 10. << 0.1 << 200;
    QTest::newRow("no number refused") << "minimum" << "abc" << -10. << 10. << 0.1 << 200;
}

// The range and step are typed beside the slider; one the model refuses shows the one kept.
void TestParameters::rangeIsEditable()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, positions);

    type(QStringLiteral("a*sin(x)"));
    auto* edit = part<QLineEdit>(QStringLiteral("a"), field.toLatin1().constData());
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    const QModelIndex a = m_window->plotsModel()->indexForDefinition(QStringLiteral("a"));
    QCOMPARE(a.data(PlotsModel::MinimumRole).toDouble(), minimum);
    QCOMPARE(a.data(PlotsModel::MaximumRole).toDouble(), maximum);
    QCOMPARE(a.data(PlotsModel::StepRole).toDouble(), step);
    auto* slider = part<QSlider>(QStringLiteral("a"), "slider");
    QCOMPARE(slider->maximum(), positions);
    const double shown = field == QLatin1String("minimum") ? minimum : field == QLatin1String("maximum") ? maximum : step;
    QCOMPARE(edit->text().toDouble(), shown);
}

// Dragging the handle changes the value as it goes, and the curve is drawn anew.
void TestParameters::draggingTheSliderRedraws()
{
    type(QStringLiteral("a*sin(x)"));
    const QImage before = picture();
    auto* slider = part<QSlider>(QStringLiteral("a"), "slider");
    const QPoint from = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QVector<double> seen;
    for (int dx = 8; dx <= 64; dx += 8) {
        const QPoint at = from + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        if (seen.isEmpty() || seen.last() != value(QStringLiteral("a")))
            seen.append(value(QStringLiteral("a")));
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(64, 0));
    // The model follows the hand while it moves, not only on release.
    QVERIFY2(seen.size() >= 4, qPrintable(QString::number(seen.size())));
    QVERIFY(value(QStringLiteral("a")) > 2);
    QCOMPARE(part<QLabel>(QStringLiteral("a"), "value")->text(),
             QStringLiteral("a = %1").arg(value(QStringLiteral("a"))));
    const QImage after = picture();
    QVERIFY2(differing(before, after) > 200, qPrintable(QString::number(differing(before, after))));

    // Set back to where it started, the picture is the first one again.
    m_window->plotsModel()->setData(m_window->plotsModel()->indexForDefinition(QStringLiteral("a")), 1.,
                                    PlotsModel::ValueRole);
    QCOMPARE(slider->value(), 110);
    QCOMPARE(differing(before, picture()), 0);
}

// The play button sweeps the value to and fro; a second press or Escape stops it where it is.
void TestParameters::playSweepsUntilPressedOrEscape()
{
    type(QStringLiteral("a*sin(x)"));
    panel()->setSweepInterval(5);
    m_window->plotsModel()->setData(m_window->plotsModel()->indexForDefinition(QStringLiteral("a")), 9.7,
                                    PlotsModel::ValueRole);
    auto* play = part<QToolButton>(QStringLiteral("a"), "play");
    QVector<double> values;
    connect(m_window->plotsModel(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& i) {
        if (i.data(Qt::DisplayRole).toString() == QLatin1String("a") && (values.isEmpty() || values.last() != value(QStringLiteral("a"))))
            values.append(value(QStringLiteral("a")));
    });
    const QImage first = picture();
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(panel()->isPlaying(QStringLiteral("a")));
    // Up to the end of the range in steps, and back down from it.
    QTRY_VERIFY(values.size() >= 8);
    const QVector<double> expected{9.8, 9.9, 10, 9.9, 9.8, 9.7, 9.6, 9.5};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(values.at(i), expected.at(i));
    QVERIFY(differing(first, picture()) > 0);
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!panel()->isPlaying());
    const double stopped = value(QStringLiteral("a"));
    QTest::qWait(50);
    QCOMPARE(value(QStringLiteral("a")), stopped);

    // Escape stops it wherever the focus is in the window, and the button shows it stopped.
    QTest::mouseClick(play, Qt::LeftButton);
    QTRY_VERIFY(value(QStringLiteral("a")) != stopped);
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTRY_VERIFY(!panel()->isPlaying());
    QVERIFY(!play->isChecked());
    const double escaped = value(QStringLiteral("a"));
    QTest::qWait(50);
    QCOMPARE(value(QStringLiteral("a")), escaped);
}

// A plot that reads a parameter is saved with the parameter and opens again with both.
void TestParameters::sessionKeepsParameterPlots()
{
    type(QStringLiteral("a*sin(x)+k"));
    PlotsModel* model = m_window->plotsModel();
    model->setData(model->indexForDefinition(QStringLiteral("k")), 3., PlotsModel::ValueRole);
    model->setData(model->indexForDefinition(QStringLiteral("a")), 5., PlotsModel::MaximumRole);
    const QString path = m_dir.filePath(QStringLiteral("parameters.json"));
    QVERIFY(m_window->saveSession(path));
    m_window->newSession();
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(panel()->names().isEmpty());
    QVERIFY(m_window->openSession(path));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(panel()->names(), (QStringList{QStringLiteral("a"), QStringLiteral("k")}));
    QCOMPARE(value(QStringLiteral("k")), 3.);
    QCOMPARE(part<QSlider>(QStringLiteral("a"), "slider")->maximum(), 150);
    // The opened plot follows its parameter as the typed one did.
    const QImage before = picture();
    model->setData(model->indexForDefinition(QStringLiteral("k")), -3., PlotsModel::ValueRole);
    QVERIFY(differing(before, picture()) > 200);
}

// The studio marks the points of interest of the current curve, with the value its parameter has.
void TestParameters::marksFollowTheParameter()
{
    type(QStringLiteral("x^2-a"));
    QVERIFY(view2d()->showPointsOfInterest());
    const auto roots = [this] {
        picture();
        QVector<double> xs;
        for (const Zorvan::PointOfInterest& p : view2d()->pointsOfInterest()) {
            if (p.kind == Zorvan::PointOfInterest::Root)
                xs.append(p.position.x());
        }
        return xs;
    };
    QCOMPARE(roots(), (QVector<double>{-1, 1}));
    auto* slider = part<QSlider>(QStringLiteral("a"), "slider");
    slider->setFocus();
    // Thirty steps of 0.1 up with the keyboard: a = 4.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(value(QStringLiteral("a")), 4.);
    const QVector<double> moved = roots();
    QCOMPARE(moved.size(), 2);
    QVERIFY(std::abs(moved.at(0) + 2) <= 1e-12 && std::abs(moved.at(1) - 2) <= 1e-12);
}

// A typed definition is a step of its own: Ctrl+Z in the emptied editor takes it back, or gives
// back the value it replaced, and Ctrl+Y makes it again; a refused one is no step.
void TestParameters::definitionsAreUndone()
{
    PlotsModel* model = m_window->plotsModel();
    type(QStringLiteral("a=2"));
    type(QStringLiteral("a=3"));
    QCOMPARE(value(QStringLiteral("a")), 3.);
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(value(QStringLiteral("a")), 2.);
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!model->indexForDefinition(QStringLiteral("a")).isValid());
    QVERIFY(panel()->names().isEmpty());
    QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(value(QStringLiteral("a")), 3.);
    QCOMPARE(panel()->names(), QStringList{QStringLiteral("a")});
    const int steps = m_window->undoStack()->count();
    type(QStringLiteral("a=a+1"));
    QCOMPARE(m_window->undoStack()->count(), steps);
    QCOMPARE(value(QStringLiteral("a")), 3.);
}

QTEST_MAIN(TestParameters)
#include "tst_parameters.moc"
