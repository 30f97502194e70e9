// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_PLOTLIST_H
#define ZORVAN_STUDIO_PLOTLIST_H

#include <ZorvanPlot/plottingenums.h>

#include <QHash>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

class QUndoStack;

namespace Zorvan {
class PlotsModel;
}

namespace Studio {

class ShownPlots;

// The plots model as the list shows it: every edit made through the list becomes an undoable
// command. A formula the plot's space cannot draw moves the plot to the other space when that
// one can; otherwise the row keeps the text as typed, marked wrong with the engine's message,
// while the plot goes on showing its last good formula. A third column tells each plot's space.
class PlotListModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    enum Column {
        NameColumn = 0,
        FormulaColumn = 1,
        SpaceColumn = 2
    };
    PlotListModel(Zorvan::PlotsModel* plots, QUndoStack* undoStack, QObject* parent = nullptr);

    // Where the messages of the plots' last updates are read, to mark their rows.
    void setShownPlots(ShownPlots* shown);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text typed for `row` that is not drawn, and why; empty when the row shows its formula.
    QString draft(int row) const;
    QString draftError(int row) const;

Q_SIGNALS:
    void formulaKept(const QString& formula, const QString& error);
    void plotMoved(const QString& name, Zorvan::Dimension space);
    void nameRefused(const QString& name);

private:
    struct Draft
    {
        QString text;
        // The formula the plot had when the text was typed: the draft lapses once it changes.
        QString base;
        QString error;
    };
    bool setFormula(int row, const QString& formula);
    const Draft* liveDraft(int row) const;
    void rowChanged(int row);

    Zorvan::PlotsModel* m_plots;
    QUndoStack* m_undoStack;
    QPointer<ShownPlots> m_shown;
    QHash<QPersistentModelIndex, Draft> m_drafts;
};

// The list of plots: check box, colour swatch (a click opens a colour dialog), name, formula,
// space.
class PlotListView : public QTreeView
{
    Q_OBJECT
public:
    explicit PlotListView(QWidget* parent = nullptr);

    // The pixel rectangles of the colour swatch and of the check box of `index`'s row.
    QRect swatchRect(const QModelIndex& index) const;
    QRect checkBoxRect(const QModelIndex& index) const;

Q_SIGNALS:
    void colorRequested(const QModelIndex& index);

protected:
    QRect elementRect(const QModelIndex& index, QStyle::SubElement element) const;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace Studio

#endif
