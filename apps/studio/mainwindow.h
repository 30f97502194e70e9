// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_MAINWINDOW_H
#define ZORVAN_STUDIO_MAINWINDOW_H

#include "session.h"

#include <QMainWindow>
#include <QStringList>

class QAction;
class QActionGroup;
class QLabel;
class QLocale;
class QMenu;
class QTimer;
class QTabWidget;
class QUndoStack;

namespace Zorvan {
class ExpressionEdit;
class PlotsModel;
class PlotsView3DES;
}

namespace Studio {

class GalleryDock;
class ParameterPanel;
class PlotListModel;
class PlotListView;
class ShownPlots;
class View2D;

// The studio's window: the formula editor above the list of plots, the plots in a 2D and a
// 3D tab, the gallery in a dock, sessions in files.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum Tab {
        Tab2D = 0,
        Tab3D = 1
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // No dialogs and no stored settings: problems are only reported through problem().
    void setBatchMode(bool batch);
    bool isBatchMode() const { return m_batch; }

    // What Return in the editor does: adds the formula in the current tab's space when it can be
    // drawn there, otherwise in the other one; false (and a message by the editor) when neither.
    bool addFormula(const QString& text);
    void addPlot(const PlotState& plot);

    // Replace the session without asking; false when the file is refused (the session stays).
    bool openSession(const QString& path);
    bool saveSession(const QString& path);
    void newSession();
    Session session() const;
    bool applySession(const Session& session, QStringList* problems);
    QString sessionPath() const { return m_path; }
    bool isModified() const;

    // PNG, SVG or PDF of the 2D tab; PNG, PDF, STL or X3D of the 3D tab.
    // A 2D picture is drawn at `size` (the view's when invalid).
    bool exportPicture(const QString& path, const QSize& size = QSize());
    QStringList pictureFilters() const;

    void setCurrentTab(Tab tab);
    Tab currentTab() const;

    Zorvan::PlotsModel* plotsModel() const { return m_plots; }
    // The plots as the views draw them, computed in the background.
    ShownPlots* shownPlots() const { return m_shown; }
    QUndoStack* undoStack() const { return m_undo; }
    GalleryDock* gallery() const { return m_gallery; }
    ParameterPanel* parameterPanel() const { return m_parameters; }
    QStringList recentFiles() const { return m_recent; }
    static QString guidePath(const QLocale& locale);

Q_SIGNALS:
    void problem(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createWidgets();
    void createActions();
    void createMenus();
    void createProgress();
    void updateProgress();
    void stopDrawing();
    void readSettings();
    void writeSettings() const;

    void submitFormula();
    void explainIncomplete();
    void showMessage(const QString& formula, const QString& message);
    void noteSpace(const QString& name, Zorvan::Dimension space);
    void removeCurrentPlot();
    void chooseColor(const QModelIndex& index);
    void selectRow(int row);

    bool maybeSave();
    void fileNew();
    void fileOpen();
    bool fileSave();
    bool fileSaveAs();
    void fileExport();
    bool askPictureSize(QSize* size);
    void copyPicture();
    void showLanguage();
    void showAbout();

    void addRecent(const QString& path);
    void updateRecentMenu();
    void updateTitle();
    void report(const QString& title, const QString& message);

    void applyView(const ViewSettings& view);
    void changeView(const ViewSettings& view);
    QString freeName(const QString& wanted) const;
    QColor nextColor();

    Zorvan::PlotsModel* m_plots;
    QUndoStack* m_undo;
    ShownPlots* m_shown;
    PlotListModel* m_listModel = nullptr;
    PlotListView* m_list = nullptr;
    Zorvan::ExpressionEdit* m_editor = nullptr;
    QLabel* m_message = nullptr;
    QTabWidget* m_tabs = nullptr;
    View2D* m_view2d = nullptr;
    Zorvan::PlotsView3DES* m_view3d = nullptr;
    GalleryDock* m_gallery = nullptr;
    ParameterPanel* m_parameters = nullptr;

    QAction* m_saveAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QTimer* m_progressDelay = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_showGridAction = nullptr;
    QAction* m_piAction = nullptr;
    QActionGroup* m_gridGroup = nullptr;
    QActionGroup* m_angleGroup = nullptr;
    QActionGroup* m_styleGroup = nullptr;
    // Whether the export under way chose the binary STL filter.
    bool m_binaryStl = false;
    QMenu* m_recentMenu = nullptr;

    // The formula the message under the editor is about; it goes when the text changes.
    QString m_messageFor;
    QString m_path;
    QStringList m_recent;
    ViewSettings m_view;
    // Changes the undo stack does not hold: view settings, plots left out of an opened file.
    bool m_otherChanges = false;
    bool m_batch = false;
    int m_colorCount = 0;
};

} // namespace Studio

#endif
