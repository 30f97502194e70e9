// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "gallery.h"
#include "parameterpanel.h"
#include "plotcommands.h"
#include "plotlist.h"
#include "shownplots.h"
#include "view2d.h"
#include "view3d.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>
#include <ZorvanWidgets/expressionedit.h>
#include <ZorvanWidgets/plotsview3des.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

// The resources live in a static library, whose unreferenced parts the linker would drop.
static void initResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands at file
    // scope, ahead of Studio.
    Q_INIT_RESOURCE(studio);
}

namespace Studio {

namespace {

// addRecent() drops the oldest entries beyond this number.
constexpr int MaxRecentFiles = 8;
// Work shorter than this does not show in the status bar.
constexpr int ProgressDelay = 500;

// The second choice when a formula does not build in the space of the current tab. Whatever is not
// the plane maps to the plane.
Zorvan::Dimension otherSpace(Zorvan::Dimension d)
{
    return d == Zorvan::Space2D ? Zorvan::Space3D : Zorvan::Space2D;
}

QString sessionFilter()
{
    return MainWindow::tr("Zorvan sessions (*.json)");
}

// Tells whether an STL or X3D file would have anything in it. Curves, definitions and hidden
// surfaces do not count: the cast gives null for a row that is no surface.
bool hasShownSurface(const QAbstractItemModel* model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto* surface = dynamic_cast<const Zorvan::Surface*>(Plots::itemAt(model, row));
        if (surface && surface->isVisible())
            return true;
    }
    return false;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_plots(new Zorvan::PlotsModel(this))
    , m_undo(new QUndoStack(this))
    , m_shown(new ShownPlots(m_plots, this))
{
    // The order of these calls matters: the actions are attached to the plot list, the menus use
    // the actions, the editor and the gallery, and applyView() sets both the menu marks and the
    // views. readSettings() comes last, since it replaces the default size and view and restores
    // the dock, which must exist by then.
    setObjectName(QStringLiteral("studioWindow"));
    initResources();
    createWidgets();
    createActions();
    createMenus();
    applyView(m_view);
    connect(m_undo, &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
    updateTitle();
    resize(1200, 760);
    readSettings();
}

MainWindow::~MainWindow()
{
    // The undo stack announces its clearing when it goes, to a window that is half gone by then.
    m_undo->disconnect(this);
    // The views go before the model they show.
    delete m_tabs;
    // The tabs held the two views that have m_shown as their model, so m_shown may go after them.
    // m_plots, from which m_shown was made, is left to the QObject parent and outlives it.
    delete m_gallery;
    delete m_shown;
}

void MainWindow::createWidgets()
{
    auto* left = new QWidget;
    auto* layout = new QVBoxLayout(left);
    layout->setContentsMargins(6, 6, 0, 6);

    m_editor = new Zorvan::ExpressionEdit(left);
    m_editor->setObjectName(QStringLiteral("formulaEditor"));
    m_editor->setPlaceholderText(tr("Type a formula, then Return"));
    // Plots have no value to continue from: an operator typed first stays as typed.
    m_editor->setAns(QString());
    // Trimmed text is compared, so spaces or a line break at the end do not count as an edit. That
    // keeps the message up when Return on an unfinished "x+" turns it into "x+" and a new line;
    // typing "x+1" hides it.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_message->isVisible() && m_editor->text().trimmed() != m_messageFor)
            m_message->hide();
    });
    connect(m_editor, &Zorvan::ExpressionEdit::returnPressed, this, &MainWindow::submitFormula);

    m_message = new QLabel(left);
    m_message->setObjectName(QStringLiteral("formulaMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_message->setPalette(palette);
    m_message->hide();

    // Its rows are used as rows of m_plots throughout this class, for example when a clicked row
    // is looked up there, so the two must stay in step.
    m_listModel = new PlotListModel(m_plots, m_undo, this);
    m_list = new PlotListView(left);
    m_list->setObjectName(QStringLiteral("plotList"));
    m_list->setModel(m_listModel);
    // Header sections exist once the view has a model, so this and the resize modes below have to
    // follow setModel().
    m_list->header()->resizeSection(0, 110);
    connect(m_list, &PlotListView::colorRequested, this, &MainWindow::chooseColor);
    // A plot picked in the list is shown in its own tab.
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A row without a plot item, such as a definition, gives null here and leaves the tab as
        // it is.
        if (const Zorvan::PlotItem* item = Plots::itemAt(m_plots, index.row()))
            setCurrentTab(item->spaceDimension() == Zorvan::Space3D ? Tab3D : Tab2D);
    });
    m_listModel->setShownPlots(m_shown);
    m_list->header()->setSectionResizeMode(PlotListModel::FormulaColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(PlotListModel::SpaceColumn, QHeaderView::ResizeToContents);
    connect(m_listModel, &PlotListModel::formulaKept, this, [this](const QString& formula, const QString& error) {
        statusBar()->showMessage(tr("\"%1\" is not drawn: %2").arg(formula, error), 8000);
    });
    connect(m_listModel, &PlotListModel::plotMoved, this, [this](const QString& name, Zorvan::Dimension space) {
        noteSpace(name, space);
    });
    connect(m_listModel, &PlotListModel::nameRefused, this, [this](const QString& name) {
        statusBar()->showMessage(tr("Another plot is named \"%1\"; the name stays as it was.").arg(name), 8000);
    });

    m_parameters = new ParameterPanel(m_plots, left);
    m_parameters->setObjectName(QStringLiteral("parameterPanel"));

    layout->addWidget(m_editor);
    layout->addWidget(m_message);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_parameters);

    m_tabs = new QTabWidget;
    // main() finds the tabs by this name to reach the view on show, so the name has to change in
    // both places or in neither.
    m_tabs->setObjectName(QStringLiteral("viewTabs"));
    m_view2d = new View2D;
    m_view2d->setObjectName(QStringLiteral("view2d"));
    // Both views draw m_shown rather than m_plots, so they show results as they are computed. They
    // share the selection model of the list, which setModel() created above; giving the list
    // another model later would leave them with the old one.
    m_view2d->setModel(m_shown);
    m_view2d->setSelectionModel(m_list->selectionModel());
    m_view2d->setShowPointsOfInterest(true);
    connect(m_view2d, &Zorvan::PlotsView2D::status, this,
            [this](const QString& message) { statusBar()->showMessage(message); });
    // setCurrentTab() and currentTab() use the Tab values as page numbers, so the pages must be
    // added in the order of that enum.
    m_tabs->addTab(m_view2d, tr("2D"));
    // The two signals work as a pair: repaints are held from just before a parameter changes until
    // its new value is in. A change announced without its end would leave the plane held.
    connect(m_parameters, &ParameterPanel::valueAboutToChange, m_view2d, [this] { m_view2d->holdRepaints(true); });
    connect(m_parameters, &ParameterPanel::valueChanged, m_view2d, [this] { m_view2d->holdRepaints(false); });
    m_view3d = new Zorvan::PlotsView3DES;
    m_view3d->setModel(m_shown);
    m_view3d->setSelectionModel(m_list->selectionModel());
    m_view3d->setObjectName(QStringLiteral("view3d"));
    turnFreely(m_view3d);
    m_tabs->addTab(m_view3d, tr("3D"));

    // The left column and the tabs were made without a parent; the splitter takes them over. The
    // stretch factors give extra width to the tabs. The sizes act as proportions when the splitter
    // is not 1200 pixels wide, as with the gallery docked beside it.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("mainSplitter"));
    splitter->addWidget(left);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 880});
    setCentralWidget(splitter);

    m_gallery = new GalleryDock(this);
    addDockWidget(Qt::RightDockWidgetArea, m_gallery);
    resizeDocks({m_gallery}, {330}, Qt::Horizontal);
    // An example goes straight to addPlot(), past addFormula(), because the gallery has already
    // built it once for its preview and knows its space.
    connect(m_gallery, &GalleryDock::addRequested, this, &MainWindow::addPlot);
    m_gallery->load();

    createProgress();
    statusBar()->showMessage(tr("Ready"));
}

// Work that outlasts the delay is shown in the status bar, with the names of its plots.
void MainWindow::createProgress()
{
    m_progress = new QWidget;
    m_progress->setObjectName(QStringLiteral("drawingProgress"));
    auto* layout = new QHBoxLayout(m_progress);
    layout->setContentsMargins(0, 0, 0, 0);
    m_progressText = new QLabel(m_progress);
    m_progressText->setObjectName(QStringLiteral("drawingProgressText"));
    auto* bar = new QProgressBar(m_progress);
    // An empty range makes the bar a moving busy sign, since the amount of work left is not known.
    bar->setRange(0, 0);
    bar->setMaximumWidth(120);
    bar->setMaximumHeight(14);
    layout->addWidget(m_progressText);
    layout->addWidget(bar);
    // A permanent widget sits apart from the temporary messages, so showMessage() does not cover
    // it.
    statusBar()->addPermanentWidget(m_progress);
    m_progress->hide();

    m_progressDelay = new QTimer(this);
    m_progressDelay->setSingleShot(true);
    m_progressDelay->setInterval(ProgressDelay);
    connect(m_progressDelay, &QTimer::timeout, this, &MainWindow::updateProgress);
    // m_stopAction is made later, in createActions(). That works because this handler reads it
    // when work starts or ends, and no plot is added before the constructor is done. Work that
    // ends after 300 ms stops the timer before it fires and is not shown; work that runs 600 ms
    // appears at 500 and goes 100 ms later.
    connect(m_shown, &ShownPlots::busyChanged, this, [this](bool busy) {
        m_stopAction->setEnabled(busy);
        if (busy) {
            m_progressDelay->start();
        } else {
            m_progressDelay->stop();
            m_progress->hide();
        }
    });
    // A result changes the list of names still being drawn. While the delay is running nothing is
    // visible, and refreshing then would show the progress too early.
    connect(m_shown, &ShownPlots::resultArrived, this, [this] {
        if (m_progress->isVisible())
            updateProgress();
    });
}

// Runs when the delay is over and again for results that arrive while the text is up. With no busy
// names left it hides the widget instead of showing an empty list.
void MainWindow::updateProgress()
{
    const QStringList names = m_shown->busyNames();
    if (names.isEmpty()) {
        m_progress->hide();
        return;
    }
    m_progressText->setText(tr("Drawing %1 \u2026 (Esc stops)").arg(names.join(QStringLiteral(", "))));
    m_progress->show();
}

// The action is disabled while nothing runs; the check here covers work that ended in the
// meantime, so that no false message appears.
void MainWindow::stopDrawing()
{
    if (!m_shown->isBusy())
        return;
    m_shown->cancel();
    statusBar()->showMessage(tr("Drawing stopped; the plots show what they had."), 4000);
}

void MainWindow::createActions()
{
    // Escape stops the drawing only while there is some; otherwise the key is the widgets'.
    m_stopAction = new QAction(tr("S&top Drawing"), this);
    m_stopAction->setObjectName(QStringLiteral("actionStopDrawing"));
    m_stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stopAction->setShortcutContext(Qt::WindowShortcut);
    // A disabled action does not take its shortcut, so Escape reaches the focused widget until
    // busyChanged enables this one.
    m_stopAction->setEnabled(false);
    // The action is in no menu, and a shortcut works only for an action that has been added to a
    // widget.
    addAction(m_stopAction);
    connect(m_stopAction, &QAction::triggered, this, &MainWindow::stopDrawing);

    m_removeAction = new QAction(tr("&Remove Plot"), this);
    m_removeAction->setObjectName(QStringLiteral("actionRemovePlot"));
    m_removeAction->setShortcut(QKeySequence::Delete);
    // Limited to the list and its children, so that Delete in the formula editor still deletes
    // text although the action is in the Edit menu too.
    m_removeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->addAction(m_removeAction);
    connect(m_removeAction, &QAction::triggered, this, &MainWindow::removeCurrentPlot);
}

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), this, &MainWindow::fileNew, QKeySequence::New)
        ->setObjectName(QStringLiteral("actionNew"));
    file->addAction(tr("&Open…"), this, &MainWindow::fileOpen, QKeySequence::Open)
        ->setObjectName(QStringLiteral("actionOpen"));
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    m_saveAction = file->addAction(tr("&Save"), this, &MainWindow::fileSave, QKeySequence::Save);
    m_saveAction->setObjectName(QStringLiteral("actionSave"));
    // Some platforms have no standard key for Save As.
    QAction* saveAs = file->addAction(tr("Save &As…"), this, &MainWindow::fileSaveAs);
    saveAs->setObjectName(QStringLiteral("actionSaveAs"));
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    // Put in front when the platform lacks it, so that it is the one the menu shows. With no
    // platform key the list becomes just Ctrl+Shift+S; where the platform has the same key it is
    // not entered twice.
    if (!saveAsKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)))
        saveAsKeys.prepend(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAs->setShortcuts(saveAsKeys);
    file->addSeparator();
    file->addAction(tr("&Export Picture…"), this, &MainWindow::fileExport,
                    QKeySequence(Qt::CTRL | Qt::Key_E))
        ->setObjectName(QStringLiteral("actionExportPicture"));
    file->addAction(tr("&Copy Picture"), this, &MainWindow::copyPicture,
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C))
        ->setObjectName(QStringLiteral("actionCopyPicture"));
    file->addSeparator();
    file->addAction(tr("&Quit"), this, &QWidget::close, QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // The undo stack keeps the enabled state and the text of these two actions up to date, so
    // nothing here has to follow it.
    QAction* undo = m_undo->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setObjectName(QStringLiteral("actionUndo"));
    QAction* redo = m_undo->createRedoAction(this, tr("&Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setObjectName(QStringLiteral("actionRedo"));
    // Kept because eventFilter() compares pressed keys with the shortcuts of these actions; a
    // shortcut changed here is followed there without further work.
    m_undoAction = undo;
    m_redoAction = redo;
    // The editor takes undo and redo for its own text only while it has a step to take.
    m_editor->installEventFilter(this);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(m_removeAction);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QMenu* grid = view->addMenu(tr("&Grid"));
    m_showGridAction = grid->addAction(tr("&Show Grid"));
    m_showGridAction->setCheckable(true);
    m_showGridAction->setObjectName(QStringLiteral("actionShowGrid"));
    // The pattern of the view handlers: copy m_view, change one field and pass the copy to
    // changeView(). Changing m_view directly would make the comparison there find no difference,
    // and the views would not follow.
    connect(m_showGridAction, &QAction::toggled, this, [this](bool on) {
        ViewSettings v = m_view;
        v.showGrid = on;
        changeView(v);
    });
    grid->addSeparator();
    // An action group is exclusive by default, so picking one grid unmarks the one before.
    m_gridGroup = new QActionGroup(this);
    const QList<QPair<GridChoice, QString>> grids{
        {AutomaticGrid, tr("&Automatic")}, {SquareGrid, tr("S&quares")},
        {CircleGrid, tr("&Polar")}, {CrossGrid, tr("&Crosses")},
        {HorizontalLineGrid, tr("&Horizontal Lines")}, {VerticalLineGrid, tr("&Vertical Lines")}};
    for (const auto& g : grids) {
        QAction* a = grid->addAction(g.second);
        // Named after the word used in session files rather than the label, so the object name
        // does not change with the language of the menus.
        a->setObjectName(QStringLiteral("actionGrid_") + SessionFile::gridName(g.first));
        a->setCheckable(true);
        // The enum value travels as an int: the handler below casts it back, and applyView()
        // compares it with the setting to place the mark.
        a->setData(int(g.first));
        m_gridGroup->addAction(a);
    }
    connect(m_gridGroup, &QActionGroup::triggered, this, [this](QAction* a) {
        ViewSettings v = m_view;
        v.grid = GridChoice(a->data().toInt());
        changeView(v);
    });
    m_piAction = view->addAction(tr("Ticks in Multiples of &π"));
    m_piAction->setCheckable(true);
    m_piAction->setObjectName(QStringLiteral("actionPiTicks"));
    connect(m_piAction, &QAction::toggled, this, [this](bool on) {
        ViewSettings v = m_view;
        v.piTicks = on;
        changeView(v);
    });
    QMenu* angles = view->addMenu(tr("&Angle Unit"));
    m_angleGroup = new QActionGroup(this);
    const QList<QPair<Zorvan::AngleMode, QString>> units{
        {Zorvan::RadianAngles, tr("&Radians")}, {Zorvan::DegreeAngles, tr("&Degrees")},
        {Zorvan::GradianAngles, tr("&Gradians")}};
    for (const auto& u : units) {
        QAction* a = angles->addAction(u.second);
        a->setObjectName(QStringLiteral("actionAngles_") + SessionFile::angleName(u.first));
        a->setCheckable(true);
        a->setData(int(u.first));
        m_angleGroup->addAction(a);
    }
    // The angle unit belongs to the view settings, so it is saved with the session and marks it as
    // changed, like the grid.
    connect(m_angleGroup, &QActionGroup::triggered, this, [this](QAction* a) {
        ViewSettings v = m_view;
        v.angles = Zorvan::AngleMode(a->data().toInt());
        changeView(v);
    });
    QMenu* styles = view->addMenu(tr("3D Plot &Style"));
    m_styleGroup = new QActionGroup(this);
    const QList<QPair<Zorvan::PlotStyle, QString>> plotStyles{
        {Zorvan::PointsPlotStyle, tr("&Points")}, {Zorvan::LinesPlotStyle, tr("&Lines")},
        {Zorvan::TrianglesPlotStyle, tr("&Solid")}, {Zorvan::LitPlotStyle, tr("L&it")}};
    for (const auto& s : plotStyles) {
        QAction* a = styles->addAction(s.second);
        a->setObjectName(QStringLiteral("actionStyle_") + SessionFile::styleName(s.first));
        a->setCheckable(true);
        a->setData(int(s.first));
        m_styleGroup->addAction(a);
    }
    // The style is picked for the 3D view but can be changed from either tab, since applyView()
    // sets both views whichever is in front.
    connect(m_styleGroup, &QActionGroup::triggered, this, [this](QAction* a) {
        ViewSettings v = m_view;
        v.plotStyle = Zorvan::PlotStyle(a->data().toInt());
        changeView(v);
    });
    view->addSeparator();
    // Resets the view in front and leaves the other alone. In the plane the aspect ratio is locked
    // again first, so that the viewport is reset with equal scales.
    QAction* reset = view->addAction(tr("&Reset View"), this, [this] {
        if (currentTab() == Tab2D) {
            m_view2d->setKeepAspectRatio(true);
            m_view2d->resetViewport();
        } else {
            resetCamera(m_view3d);
        }
    }, QKeySequence(Qt::CTRL | Qt::Key_0));
    reset->setObjectName(QStringLiteral("actionResetView"));
    // The plane's vertical range (and for polar, parametric and implicit curves the horizontal
    // one too) fitted to the curves drawn.
    QAction* fit = view->addAction(tr("&Fit to Curves"), this, [this] { m_view2d->fitViewport(); });
    // Unlike Reset View this does not look at the current tab: it acts on the plane even while the
    // 3D tab is shown.
    fit->setObjectName(QStringLiteral("actionFitView"));
    // The dock's own action, whose check mark follows the dock also when it is closed by its title
    // bar.
    QAction* showGallery = m_gallery->toggleViewAction();
    showGallery->setText(tr("Show &Gallery"));
    showGallery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    view->addAction(showGallery);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Formula Language"), this, &MainWindow::showLanguage, QKeySequence::HelpContents)
        ->setObjectName(QStringLiteral("actionLanguage"));
    help->addAction(tr("&About Zorvan Studio"), this, &MainWindow::showAbout);
    // Fills the submenu while the list is still empty, so that it has its disabled Clear List
    // entry even before the settings are read.
    updateRecentMenu();
}

// In batch mode nobody can answer a dialog: report() sends its signal without a box, maybeSave()
// agrees without asking, refused plot formulas are also sent as problems, and writeSettings()
// stores nothing.
void MainWindow::setBatchMode(bool batch)
{
    m_batch = batch;
}

void MainWindow::readSettings()
{
    if (m_batch)
        return;
    QSettings settings;
    // On a first start both values are empty; restoring from an empty array fails quietly, and the
    // size set in the constructor stays. restoreState() finds docks by their object names, so
    // renaming the gallery dock would lose its stored place.
    restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
    m_recent = settings.value(QStringLiteral("recentFiles")).toStringList();
    ViewSettings v;
    SessionFile::gridFromName(settings.value(QStringLiteral("view/grid")).toString(), &v.grid);
    v.showGrid = settings.value(QStringLiteral("view/showGrid"), true).toBool();
    v.piTicks = settings.value(QStringLiteral("view/piTicks"), false).toBool();
    SessionFile::angleFromName(settings.value(QStringLiteral("view/angles")).toString(), &v.angles);
    SessionFile::styleFromName(settings.value(QStringLiteral("view/plotStyle")).toString(), &v.plotStyle);
    // applyView() and not changeView(): settings carried over from the last run are not a change
    // to the session.
    applyView(v);
    updateRecentMenu();
}

// The counterpart of readSettings(), with the same keys. Grid, angle unit and style are stored as
// the words of SessionFile, so the stored values do not depend on the numbering of the enums.
void MainWindow::writeSettings() const
{
    if (m_batch)
        return;
    QSettings settings;
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/state"), saveState());
    settings.setValue(QStringLiteral("recentFiles"), m_recent);
    settings.setValue(QStringLiteral("view/grid"), SessionFile::gridName(m_view.grid));
    settings.setValue(QStringLiteral("view/showGrid"), m_view.showGrid);
    settings.setValue(QStringLiteral("view/piTicks"), m_view.piTicks);
    settings.setValue(QStringLiteral("view/angles"), SessionFile::angleName(m_view.angles));
    settings.setValue(QStringLiteral("view/plotStyle"), SessionFile::styleName(m_view.plotStyle));
}

// The views and the menu's check marks follow `view`; nothing is marked as modified.
void MainWindow::applyView(const ViewSettings& view)
{
    m_view = view;
    // Without the blockers, setting these marks would run the toggled handlers and come back
    // through changeView(). The groups need none: their handlers listen for triggered, which
    // setChecked() does not send.
    const QSignalBlocker b1(m_showGridAction), b2(m_piAction);
    m_showGridAction->setChecked(view.showGrid);
    m_piAction->setChecked(view.piTicks);
    for (QAction* a : m_gridGroup->actions())
        a->setChecked(a->data().toInt() == view.grid);
    for (QAction* a : m_angleGroup->actions())
        a->setChecked(a->data().toInt() == view.angles);
    for (QAction* a : m_styleGroup->actions())
        a->setChecked(a->data().toInt() == view.plotStyle);

    m_view2d->setShowGrid(view.showGrid);
    // AutomaticGrid is a switch and not a style, so it must not reach the cast below. The other
    // grid choices are cast as they are, which needs their numbers to equal those of
    // Zorvan::GridStyle.
    m_view2d->setAutoGridStyle(view.grid == AutomaticGrid);
    if (view.grid != AutomaticGrid)
        m_view2d->setFixedGridStyle(Zorvan::GridStyle(view.grid));
    m_view2d->setScaleMode(view.piTicks ? Zorvan::PiScale : Zorvan::NumericScale);
    m_view2d->setAngleMode(view.angles);
    m_view2d->forceRepaint();
    m_view3d->setPlotStyle(view.plotStyle);
}

// Handlers of the View menu come through here. Choosing the setting already in force changes
// nothing and does not mark the session. View changes are not steps on the undo stack, so
// m_otherChanges records them and undoing every plot change leaves the session modified.
void MainWindow::changeView(const ViewSettings& view)
{
    if (view == m_view)
        return;
    applyView(view);
    m_otherChanges = true;
    updateTitle();
}

// Hands out nine colours in turn and starts over: a count of 9 gives the first again, 10 the
// second. The count grows with each call, so call it once per plot that is really to be shown.
QColor MainWindow::nextColor()
{
    static const QColor palette[] = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
        QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
        QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf), QColor(0xbc, 0xbd, 0x22)};
    return palette[m_colorCount++ % (sizeof(palette) / sizeof(palette[0]))];
}

// `wanted` when no plot has that name, otherwise the first free one of f0, f1, …
QString MainWindow::freeName(const QString& wanted) const
{
    if (!wanted.isEmpty() && !m_plots->indexForName(wanted).isValid())
        return wanted;
    // The search starts at the number of rows, definitions included, and not at 0: with three rows
    // the first try is f3, and if that is taken f4 follows. A lower name freed by a removal is
    // therefore not looked for.
    for (int n = m_plots->rowCount();; ++n) {
        const QString name = QStringLiteral("f%1").arg(n);
        if (!m_plots->indexForName(name).isValid())
            return name;
    }
}

// Return on a formula that does not parse only breaks the line in the editor: the engine's
// message, which says where, goes under it.
void MainWindow::explainIncomplete()
{
    // Called before the editor handles Return. Blank text needs no message, and formulas in MathML
    // are passed over. A formula that parses gives no errors, so nothing is shown and the editor
    // goes on to submit it.
    const QString text = m_editor->text();
    if (text.trimmed().isEmpty() || m_editor->isMathML())
        return;
    const QStringList errors = Plots::parseErrors(text);
    if (!errors.isEmpty())
        showMessage(text, errors.join(QLatin1Char('\n')));
}

void MainWindow::showMessage(const QString& formula, const QString& message)
{
    // Remembered in trimmed form, because the textChanged handler compares it with the trimmed
    // text to decide when the message is out of date.
    m_messageFor = formula.trimmed();
    m_message->setText(message);
    m_message->show();
}

void MainWindow::noteSpace(const QString& name, Zorvan::Dimension space)
{
    statusBar()->showMessage(space == Zorvan::Space3D ? tr("%1 is a plot in space: it is drawn in the 3D tab.").arg(name)
                                                      : tr("%1 is a plot in the plane: it is drawn in the 2D tab.").arg(name),
                             6000);
}

// Returns true when the text became a definition or a plot. A definition is tried on a scratch
// model, a plot in the space of the current tab and then in the other; the undo stack is touched
// only after a trial has succeeded.
bool MainWindow::addFormula(const QString& text)
{
    const QString formula = text.trimmed();
    if (formula.isEmpty())
        return false;
    if (Zorvan::PlotsModel::isDefinition(formula)) {
        // Tried on a model of its own first, so that a refused line leaves no step behind.
        Zorvan::PlotsModel trial;
        // The scratch model starts with the definitions in force, so that the new line may refer
        // to them. Column 1 of a definition's row holds its text.
        for (const QString& name : m_plots->definitionNames())
            trial.setDefinition(m_plots->indexForDefinition(name).sibling(m_plots->indexForDefinition(name).row(), 1).data().toString());
        QStringList errors;
        if (trial.setDefinition(formula, &errors)) {
            // A refused definition never gets here, so undo has no empty step to go through.
            m_undo->push(new DefineCommand(m_plots, formula));
            m_message->hide();
            m_message->clear();
            return true;
        }
        showMessage(formula, errors.join(QLatin1Char('\n')));
        return false;
    }
    const Zorvan::Dimension preferred = currentTab() == Tab2D ? Zorvan::Space2D : Zorvan::Space3D;
    PlotState plot;
    plot.formula = formula;
    plot.name = freeName(QString());
    // The formula's free names are tried as parameters at 1, and defined so when it is drawn.
    const QStringList parameters = m_plots->parametersOf(Zorvan::Expression(formula, Zorvan::Expression::isMathML(formula)));
    // A copy of the model's variables: the trial values of 1 must not show up in the session if
    // the formula is refused.
    const QSharedPointer<Zorvan::Variables> trial(new Zorvan::Variables(*m_plots->variables()));
    for (const QString& name : parameters)
        trial->modify(name, 1.);
    // Errors from the preferred space are the ones shown; those of the second attempt are used
    // only if the first gave none.
    QStringList firstErrors;
    for (Zorvan::Dimension space : {preferred, otherSpace(preferred)}) {
        plot.space = space;
        QStringList errors;
        // Built just to learn whether it can be. The undo command is given the PlotState and not
        // this graph, so the graph is dropped at the end of the round.
        std::unique_ptr<Zorvan::FunctionGraph> graph(Plots::create(plot, &errors, trial));
        if (graph) {
            m_message->hide();
            m_message->clear();
            // The parameters are defined before the plot is added, because the plot is then built
            // against the model's own variables and no longer against the trial copy.
            m_parameters->addParameters(parameters);
            // Taken after the trial has passed, so a refused formula uses up no colour.
            plot.color = nextColor();
            addPlot(plot);
            if (space != preferred)
                noteSpace(plot.name, space);
            return true;
        }
        if (firstErrors.isEmpty())
            firstErrors = errors;
    }
    const QString message = firstErrors.isEmpty() ? tr("No kind of plot fits this formula.")
                                                  : firstErrors.join(QLatin1Char('\n'));
    showMessage(formula, message);
    // main() counts these signals, and a screenshot run with a problem ends with status 1.
    if (m_batch)
        emit problem(tr("Cannot plot \"%1\": %2").arg(formula, message));
    return false;
}

// Adds a plot that is known to build, switching to its tab.
void MainWindow::addPlot(const PlotState& state)
{
    // Works on a copy, as the name and the colour may have to change. A gallery example arrives
    // without a colour and with the name of its entry; adding it twice gives the second one a free
    // f name.
    PlotState plot = state;
    plot.name = freeName(plot.name);
    if (!plot.color.isValid())
        plot.color = nextColor();
    // Pushing a command runs it at once, so the new row exists when selectRow() below asks for the
    // last one.
    m_undo->push(new AddPlotsCommand(m_plots, {plot}));
    setCurrentTab(plot.space == Zorvan::Space3D ? Tab3D : Tab2D);
    selectRow(m_plots->rowCount() - 1);
}

// A refused formula stays in the editor, to be corrected with the message under it.
void MainWindow::submitFormula()
{
    if (addFormula(m_editor->text()))
        m_editor->clear();
}

// Rows out of range are ignored, so callers may pass 0 for an empty session or -1 after the last
// plot is gone.
void MainWindow::selectRow(int row)
{
    if (row < 0 || row >= m_listModel->rowCount())
        return;
    m_list->selectionModel()->setCurrentIndex(m_listModel->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MainWindow::removeCurrentPlot()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    m_undo->push(new RemovePlotCommand(m_plots, row));
    // The plot that moves up into the gap is selected, or the new last one. Removing row 2 of
    // three gives min(2, 1) = 1; removing the only row gives min(0, -1) = -1, which selectRow()
    // ignores.
    selectRow(qMin(row, m_plots->rowCount() - 1));
}

void MainWindow::chooseColor(const QModelIndex& index)
{
    // The dialog does not block, so rows can move or go while it is open. A persistent index
    // follows its row and turns invalid when the row is removed, which the handler checks before
    // it sets the colour.
    const QPersistentModelIndex row(index.sibling(index.row(), 0));
    const Zorvan::PlotItem* item = Plots::itemAt(m_plots, row.row());
    if (!item)
        return;
    auto* dialog = new QColorDialog(item->color(), this);
    dialog->setObjectName(QStringLiteral("plotColorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Colour of %1").arg(item->name()));
    connect(dialog, &QColorDialog::colorSelected, this, [this, row](const QColor& color) {
        if (row.isValid() && color.isValid())
            m_listModel->setData(row, color, Qt::DecorationRole);
    });
    dialog->open();
}

void MainWindow::setCurrentTab(Tab tab)
{
    m_tabs->setCurrentIndex(tab);
}

MainWindow::Tab MainWindow::currentTab() const
{
    // Any index other than the 3D page counts as the plane, including the -1 of an empty tab
    // widget.
    return m_tabs->currentIndex() == Tab3D ? Tab3D : Tab2D;
}

// Two sources are joined: the undo stack, which turns clean again when its steps are undone back
// to the saved point, and the flag for changes that are not on the stack, which stays until the
// session is saved or replaced.
bool MainWindow::isModified() const
{
    return !m_undo->isClean() || m_otherChanges;
}

// Gathers what is saved; applySession() is the way back. Rows of kind "definition" are taken apart
// into text, range, step and parameter flag, and the others are plots. The 3D camera is not
// recorded, so opening a session starts it afresh.
Session MainWindow::session() const
{
    Session s;
    for (int row = 0; row < m_plots->rowCount(); ++row) {
        const QModelIndex index = m_plots->index(row, 0);
        if (index.data(Zorvan::PlotsModel::KindRole).toString() != QLatin1String("definition")) {
            s.plots.append(Plots::stateAt(m_plots, row));
            continue;
        }
        DefinitionState d;
        d.text = m_plots->index(row, 1).data().toString();
        d.minimum = index.data(Zorvan::PlotsModel::MinimumRole).toDouble();
        d.maximum = index.data(Zorvan::PlotsModel::MaximumRole).toDouble();
        d.step = index.data(Zorvan::PlotsModel::StepRole).toDouble();
        d.parameter = index.data(Zorvan::PlotsModel::ParameterRole).toBool();
        s.definitions.append(d);
    }
    s.viewport = m_view2d->definedViewport();
    s.view = m_view;
    s.tab = currentTab() == Tab3D ? Zorvan::Space3D : Zorvan::Space2D;
    return s;
}

// Every plot is built before the open one is dropped; plots that do not build are left out
// and listed in `problems`.
bool MainWindow::applySession(const Session& session, QStringList* problems)
{
    QList<Zorvan::FunctionGraph*> graphs;
    QStringList names;
    // The plots are built against the session's own definitions.
    Zorvan::PlotsModel definitions;
    // Refused definitions are passed over silently here, as the second round below reports them.
    for (const DefinitionState& d : session.definitions)
        definitions.setDefinition(d.text);
    for (int i = 0; i < session.plots.size(); ++i) {
        PlotState plot = session.plots.at(i);
        // An empty name, or one used by an earlier plot that was built, is replaced, counting from
        // the plot's own position. If the plots at 0 and 1 are both named g, the second becomes
        // f1; a plot at 2 named f1 then becomes f2.
        for (int n = i; plot.name.isEmpty() || names.contains(plot.name); ++n)
            plot.name = QStringLiteral("f%1").arg(n);
        if (!plot.color.isValid())
            plot.color = nextColor();
        QStringList errors;
        // The graphs are kept aside until the old session is cleared. Their names are noted only
        // on success, so a plot that was left out does not block its name.
        if (Zorvan::FunctionGraph* graph = Plots::create(plot, &errors, definitions.variables())) {
            graphs.append(graph);
            names.append(plot.name);
        } else {
            problems->append(tr("Plot %1 (\"%2\") was left out: %3")
                                 .arg(i + 1).arg(plot.formula, errors.join(QLatin1Char(' '))));
        }
    }
    // The recorded steps refer to the plots about to go and could not be replayed on the new ones.
    m_undo->clear();
    m_plots->clear();
    // Definitions go in before the plots, so that the names the plots use are known to the model
    // when they are added.
    for (int i = 0; i < session.definitions.size(); ++i) {
        const DefinitionState& d = session.definitions.at(i);
        QStringList errors;
        const int rows = m_plots->rowCount();
        if (!m_plots->setDefinition(d.text, &errors)) {
            problems->append(tr("Definition %1 (\"%2\") was left out: %3")
                                 .arg(i + 1).arg(d.text, errors.join(QLatin1Char(' '))));
            continue;
        }
        // The row count tells whether the definition got a row of its own. Without a new row there
        // is no index at `rows` to set the range on.
        if (m_plots->rowCount() == rows)
            continue; // a name defined twice: the later text counts
        const QModelIndex row = m_plots->index(rows, 0);
        // The range moves in the order that keeps it from being empty on the way.
        const bool up = d.minimum >= row.data(Zorvan::PlotsModel::MaximumRole).toDouble();
        // Going from 0..1 to 5..10 the minimum 5 is not below the old maximum 1, so the maximum is
        // set first: 0..10, then 5..10. Going from 0..1 to -5..0 the minimum goes first: -5..1,
        // then -5..0.
        m_plots->setData(row, up ? d.maximum : d.minimum, up ? Zorvan::PlotsModel::MaximumRole : Zorvan::PlotsModel::MinimumRole);
        m_plots->setData(row, up ? d.minimum : d.maximum, up ? Zorvan::PlotsModel::MinimumRole : Zorvan::PlotsModel::MaximumRole);
        m_plots->setData(row, d.step, Zorvan::PlotsModel::StepRole);
        m_plots->setData(row, d.parameter, Zorvan::PlotsModel::ParameterRole);
    }
    for (Zorvan::FunctionGraph* graph : graphs)
        m_plots->addPlot(graph);
    // The next new plot takes its colour from the position after the rows just loaded, which makes
    // it less likely to repeat theirs.
    m_colorCount = m_plots->rowCount();
    applyView(session.view);
    m_view2d->setViewport(session.viewport, true);
    startCamera(m_view3d);
    setCurrentTab(session.tab == Zorvan::Space3D ? Tab3D : Tab2D);
    // The session now equals what was read, so both marks of change are taken back. openSession()
    // sets the flag again if something was left out.
    m_otherChanges = false;
    m_undo->setClean();
    m_editor->clear();
    m_message->hide();
    selectRow(0);
    updateTitle();
    return problems->isEmpty();
}

bool MainWindow::openSession(const QString& path)
{
    Session s;
    QString error;
    // Read into a local session first: a file that cannot be read leaves the open session, its
    // path and its undo steps as they were.
    if (!SessionFile::load(path, &s, &error)) {
        report(tr("Cannot Open Session"), tr("%1 was not opened.\n%2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    QStringList problems;
    applySession(s, &problems);
    // Made absolute so that the entry in the recent files still leads to the file when the program
    // is started from another folder.
    m_path = QFileInfo(path).absoluteFilePath();
    addRecent(m_path);
    updateTitle();
    statusBar()->showMessage(tr("Opened %1").arg(QFileInfo(m_path).fileName()), 4000);
    if (!problems.isEmpty()) {
        // What is shown is not what the file holds: closing asks, so the file is not lost unasked.
        m_otherChanges = true;
        updateTitle();
        report(tr("Session Opened with Problems"),
               tr("%1\nSaving the session leaves these plots out of the file.")
                   .arg(problems.join(QLatin1Char('\n'))));
    }
    // True also when some plots were left out: the file was opened, and the problems have been
    // reported above.
    return true;
}

bool MainWindow::saveSession(const QString& path)
{
    QString error;
    // The path, the clean mark and the flag change only after the file is written. A failed save
    // under a new name therefore leaves the session modified and tied to its earlier file.
    if (!SessionFile::save(path, session(), &error)) {
        report(tr("Cannot Save Session"), error);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_undo->setClean();
    m_otherChanges = false;
    addRecent(m_path);
    updateTitle();
    statusBar()->showMessage(tr("Saved %1").arg(m_path), 4000);
    return true;
}

// Starts over without asking, so callers go through maybeSave() first. Clearing the undo stack
// also leaves it clean. Grid, angle unit and style stay as they are, while the viewport and the
// camera go back to their start.
void MainWindow::newSession()
{
    m_plots->clear();
    m_undo->clear();
    m_path.clear();
    m_colorCount = 0;
    m_view2d->resetViewport();
    startCamera(m_view3d);
    m_editor->clear();
    m_message->hide();
    m_otherChanges = false;
    updateTitle();
}

// Asks whether to keep unsaved changes; false when the person cancels.
bool MainWindow::maybeSave()
{
    if (!isModified() || m_batch)
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Unsaved Changes"),
                    tr("The session has changes that are not saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedChangesBox"));
    box.setInformativeText(tr("Save them before they are dropped?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // The result of the save is the answer: if it fails, or the file dialog is cancelled, the
        // caller must not drop the session.
        return fileSave();
    case QMessageBox::Discard:
        return true;
    // Cancel, and closing the box with Escape, which counts as Cancel.
    default:
        return false;
    }
}

void MainWindow::fileNew()
{
    if (maybeSave())
        newSession();
}

void MainWindow::fileOpen()
{
    if (!maybeSave())
        return;
    // The dialog opens in the folder of the current session, if there is one.
    const QString dir = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Session"), dir, sessionFilter());
    if (!path.isEmpty())
        openSession(path);
}

bool MainWindow::fileSave()
{
    if (m_path.isEmpty())
        return fileSaveAs();
    return saveSession(m_path);
}

bool MainWindow::fileSaveAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save Session"),
                                                m_path.isEmpty() ? tr("session.json") : m_path,
                                                sessionFilter());
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets one: "waves" becomes "waves.json", while "waves.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    return saveSession(path);
}

// The first entry is the one fileExport() preselects. For the plane the list is fixed here; for
// space the 3D view supplies it.
QStringList MainWindow::pictureFilters() const
{
    if (currentTab() == Tab2D)
        return {tr("PNG Image (*.png)"), tr("SVG Image (*.svg)"), tr("PDF Document (*.pdf)")};
    return m_view3d->filters();
}

// Writes the view in front, in the format the suffix of the path asks for, and reports success or
// failure itself, so callers need not show the error again.
bool MainWindow::exportPicture(const QString& path, const QSize& size)
{
    QString error;
    bool written = false;
    if (currentTab() == Tab2D) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        written = m_view2d->writePicture(path, size, &error);
        QApplication::restoreOverrideCursor();
    } else {
        const QString suffix = QFileInfo(path).suffix().toLower();
        const QStringList known = Zorvan::Plotter3DES::outputSuffixes();
        const Zorvan::Plotter3DES::OutputKind kind = Zorvan::Plotter3DES::outputKindOf(QLatin1Char('.') + suffix);
        // STL and X3D hold the surfaces themselves and no image of them, so they need a shown
        // surface and take no size in pixels.
        const bool geometry = kind == Zorvan::Plotter3DES::StlOutput || kind == Zorvan::Plotter3DES::X3dOutput;
        // The suffix is checked first, so that an unknown one gets the message listing the formats
        // and not a general write error.
        if (!known.contains(suffix)) {
            error = tr("A 3D picture is written as PNG, PDF, STL or X3D, not as \"%1\".").arg(suffix);
        } else if (geometry && !hasShownSurface(m_plots)) {
            error = tr("No surface is shown: an %1 file holds the shown surfaces only.").arg(suffix.toUpper());
        } else {
            m_view3d->setBinaryStl(m_binaryStl);
            // The size holds for this one file. It is emptied again right after saving, successful
            // or not, so that it does not carry over to a later picture.
            m_view3d->setPictureSize(geometry ? QSize() : size);
            written = m_view3d->saveFile(path);
            m_view3d->setPictureSize(QSize());
            if (!written)
                error = tr("Cannot write %1.").arg(path);
        }
    }
    if (!written)
        report(tr("Cannot Export Picture"), error);
    else
        statusBar()->showMessage(tr("Wrote %1").arg(path), 4000);
    return written;
}

void MainWindow::fileExport()
{
    const QStringList filters = pictureFilters();
    if (filters.isEmpty())
        return;
    QString selected = filters.first();
    QString path = QFileDialog::getSaveFileName(this, tr("Export Picture"), QString(),
                                                filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    // Binary STL is chosen by the filter line in the dialog, not by the file name. The member
    // carries the choice to exportPicture() and is set back to false after the export.
    m_binaryStl = currentTab() == Tab3D && Zorvan::Plotter3DES::isBinaryStlFilter(selected);
    if (QFileInfo(path).suffix().isEmpty()) {
        // Takes the suffix from the filter: in "PNG Image (*.png)" the star is at 11 and the
        // bracket at 16, so mid(12, 4) gives ".png".
        const int star = selected.indexOf(QLatin1String("*."));
        if (star >= 0)
            path += selected.mid(star + 1, selected.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    QSize size;
    const Zorvan::Plotter3DES::OutputKind kind = Zorvan::Plotter3DES::outputKindOf(path.toLower());
    // Only pictures have a size to ask for; a geometry file goes straight to exportPicture(),
    // which is given an empty size.
    const bool picture = currentTab() == Tab2D || kind == Zorvan::Plotter3DES::ImageOutput
        || kind == Zorvan::Plotter3DES::PdfOutput;
    if (picture && !askPictureSize(&size))
        return;
    exportPicture(path, size);
    m_binaryStl = false;
}

// The size of a picture, the current view's unless changed; false when the person cancels.
bool MainWindow::askPictureSize(QSize* size)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("pictureSizeDialog"));
    dialog.setWindowTitle(tr("Picture Size"));
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    width->setObjectName(QStringLiteral("pictureWidth"));
    height->setObjectName(QStringLiteral("pictureHeight"));
    for (QSpinBox* box : {width, height}) {
        // The range is set before the value: a spin box starts with a maximum of 99 and would cut
        // a view width of 880 down to that. A view smaller than 16 pixels is offered as 16.
        box->setRange(16, 16384);
        box->setSuffix(tr(" px"));
    }
    const QWidget* view = currentTab() == Tab2D ? static_cast<QWidget*>(m_view2d) : m_view3d;
    width->setValue(view->width());
    height->setValue(view->height());
    form->addRow(tr("&Width:"), width);
    form->addRow(tr("&Height:"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // On cancel `size` is left untouched, and the caller gives up the export.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *size = QSize(width->value(), height->value());
    return true;
}

void MainWindow::copyPicture()
{
    QImage image;
    if (currentTab() == Tab2D)
        image = m_view2d->picture();
    else
        image = m_view3d->grabFramebuffer();
    // A view that gives no picture leaves the clipboard as it was.
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

// The guide to typing formulas in the language of `locale`, in English where there is none.
QString MainWindow::guidePath(const QLocale& locale)
{
    for (const QString& language : locale.uiLanguages()) {
        // Only the part before the first dash counts: "de-AT" looks for guide_de.md. The languages
        // are tried in the order of the person's preference.
        const QString path = QStringLiteral(":/studio/guide_%1.md").arg(language.section(QLatin1Char('-'), 0, 0));
        if (QFile::exists(path))
            return path;
    }
    return QStringLiteral(":/studio/guide.md");
}

void MainWindow::showLanguage()
{
    QFile file(guidePath(QLocale()));
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    // Shown without blocking, so the guide can stay open while formulas are typed. It deletes
    // itself when closed, and each call makes a new one.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("languageDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("The Formula Language"));
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("languageText"));
    text->setOpenExternalLinks(true);
    text->setMarkdown(QString::fromUtf8(file.readAll()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog->resize(760, 640);
    dialog->show();
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, tr("About Zorvan Studio"),
                       tr("<h3>Zorvan Studio %1</h3><p>Plots formulas as curves and surfaces: type a "
                          "formula and press Return, or pick one from the gallery.</p>"
                          "<p>Built with Qt %2.</p>")
                           .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion())));
}

void MainWindow::addRecent(const QString& path)
{
    // Removed before it is put in front, so a file opened again moves up instead of appearing
    // twice: a, b, c becomes c, a, b. A ninth file pushes out the last one.
    m_recent.removeAll(path);
    m_recent.prepend(path);
    while (m_recent.size() > MaxRecentFiles)
        m_recent.removeLast();
    updateRecentMenu();
}

void MainWindow::updateRecentMenu()
{
    // The menu is rebuilt from m_recent each time, so every change to the list has to be followed
    // by a call to this function.
    m_recentMenu->clear();
    for (const QString& path : qAsConst(m_recent)) {
        QAction* a = m_recentMenu->addAction(QFileInfo(path).fileName());
        a->setToolTip(path);
        // The path is captured by value, because the message still needs it after the entry has
        // left m_recent. Whether the file exists is checked before maybeSave(), so nobody is asked
        // to save for a file that cannot be opened.
        connect(a, &QAction::triggered, this, [this, path] {
            if (!QFileInfo::exists(path)) {
                m_recent.removeAll(path);
                updateRecentMenu();
                statusBar()->showMessage(tr("%1 no longer exists; it is taken off the list.").arg(path), 8000);
                return;
            }
            if (maybeSave())
                openSession(path);
        });
    }
    m_recentMenu->addSeparator();
    QAction* clear = m_recentMenu->addAction(tr("&Clear List"), this, [this] {
        m_recent.clear();
        updateRecentMenu();
    });
    clear->setEnabled(!m_recent.isEmpty());
}

void MainWindow::updateTitle()
{
    const QString name = m_path.isEmpty() ? tr("Untitled") : QFileInfo(m_path).fileName();
    // Qt puts the mark for unsaved changes where "[*]" stands, and setWindowModified() needs that
    // placeholder in the title.
    setWindowTitle(tr("%1[*] \u2014 Zorvan Studio").arg(name));
    setWindowModified(isModified());
}

// A message for the person, never blocking: a window-modal box, or in batch mode only the signal.
void MainWindow::report(const QString& title, const QString& message)
{
    // The signal goes out in both modes; main() prints the message from it and counts it towards
    // the exit status.
    emit problem(message);
    if (m_batch)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("problemBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The key is looked at but not taken: the event goes on to the editor, which submits the
    // formula or breaks the line. While a popup such as a list of completions is open, Return
    // belongs to that and no message is due.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !QApplication::activePopupWidget())
            explainIncomplete();
    }
    // Qt sends this event before it runs a shortcut, and a widget that accepts it gets the key as
    // ordinary input. With text to undo, the editor sees the event as usual and keeps the key.
    // With none, the event is stopped here, so that Ctrl+Z undoes the last plot step instead.
    if (watched == m_editor && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers and key are combined as QKeySequence stores them, so that the result can be
        // compared directly with the shortcuts of the two actions.
        const QKeySequence pressed(int(key->modifiers()) | key->key());
        QTextDocument* text = m_editor->document();
        const bool undo = m_undoAction->shortcuts().contains(pressed);
        const bool redo = m_redoAction->shortcuts().contains(pressed);
        if ((undo && !text->isUndoAvailable()) || (redo && !text->isRedoAvailable())) {
            // Left unaccepted, the key goes to the window's action.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. The settings are written once closing is certain,
    // while the window still has its geometry and dock layout to store.
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

} // namespace Studio
