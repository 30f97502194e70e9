// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_GALLERY_H
#define ZORVAN_STUDIO_GALLERY_H

#include "session.h"

#include <QDockWidget>

class QAbstractItemModel;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;

namespace Zorvan {
class PlotsModel;
}

namespace Studio {

// The dock with the example plots: names and descriptions, a live preview of the selected one,
// and Add (or a double click) to put it into the session.
class GalleryDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit GalleryDock(QWidget* parent = nullptr);
    ~GalleryDock() override;

    // Reads the installed dictionaries, or those of the source tree when none are installed.
    void load();
    int count() const;
    QListView* list() const { return m_list; }
    // The formula and the space of the selected example; false when nothing is selected.
    bool selected(PlotState* plot) const;

public Q_SLOTS:
    void addSelected();

Q_SIGNALS:
    void addRequested(const Studio::PlotState& plot);

private:
    void selectFirst();
    void select(const QModelIndex& index);
    void showPreview();

    QAbstractItemModel* m_dictionary = nullptr;
    Zorvan::PlotsModel* m_previewModel = nullptr;
    PlotState m_current;
    QListView* m_list = nullptr;
    QLabel* m_description = nullptr;
    QStackedWidget* m_preview = nullptr;
    QWidget* m_preview2d = nullptr;
    QWidget* m_preview3d = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace Studio

#endif
