#ifndef ZORVAN_STUDIO_PLOTLIST_H
#define ZORVAN_STUDIO_PLOTLIST_H

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <QTreeView>

class QUndoStack;

namespace Zorvan {
class PlotsModel;
}

namespace Studio {

// The plots model as the list shows it: every edit made through the list becomes an undoable
// command; a formula the plot's space cannot draw is refused and told.
class PlotListModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    PlotListModel(Zorvan::PlotsModel* plots, QUndoStack* undoStack, QObject* parent = nullptr);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void formulaRefused(const QString& formula);
    void nameRefused(const QString& name);

private:
    Zorvan::PlotsModel* m_plots;
    QUndoStack* m_undoStack;
};

// The list of plots: check box, colour swatch (a click opens a colour dialog), name, formula.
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
