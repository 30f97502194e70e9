#ifndef ZORVAN_PLOTSMODEL_H
#define ZORVAN_PLOTSMODEL_H

#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <Zorvan/variables.h>

#include <QAbstractListModel>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace Zorvan {

// The list of plots: one row per item, column 0 its name, column 1 its formula. Owns the items.
class ZORVANPLOT_EXPORT PlotsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        SpaceDimensionRole = Qt::UserRole + 1,
        PlotItemRole,
        DescriptionRole
    };

    explicit PlotsModel(QObject* parent = nullptr);
    ~PlotsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void clear();
    QStringList addFunction(const QString& expression, Dimension dim,
                            const QSharedPointer<Zorvan::Variables>& vars);
    Q_INVOKABLE QStringList addFunction(const QString& expression, int dim,
                                        const QSharedPointer<Zorvan::Variables>& vars);
    Q_INVOKABLE bool canAddFunction(const QString& expression, int dim,
                                    const QSharedPointer<Zorvan::Variables>& vars);
    QStringList addFunctionErrors(const QString& expression, Dimension dim,
                                  const QSharedPointer<Zorvan::Variables>& vars) const;
    Dimension spaceOf(const QString& expression, const QSharedPointer<Zorvan::Variables>& vars) const;

    void addPlot(PlotItem* item);
    void updatePlot(int row, PlotItem* item);

    QString freeId() const;
    QModelIndex indexForName(const QString& name);

    int resolution() const { return m_resolution; }
    void setResolution(int resolution);

protected:
    void emitChanged(PlotItem* item);

private:
    friend class PlotItem;

    bool setFormula(const QModelIndex& index, const QVariant& value);
    QString freeName(const QSharedPointer<Variables>& vars) const;

    QList<PlotItem*> m_items;
    qint32 m_resolution;
    qint32 m_addedCount;
};

} // namespace Zorvan

Q_DECLARE_METATYPE(Zorvan::PlotItem*)

#endif
