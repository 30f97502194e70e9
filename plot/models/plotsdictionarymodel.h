#ifndef ZORVAN_PLOTSDICTIONARYMODEL_H
#define ZORVAN_PLOTSDICTIONARYMODEL_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

namespace Zorvan {

class PlotsModel;

// A catalogue of example formulas read from "*.plots" dictionary files, one row per formula, and
// a preview model that holds the plot of the current row.
class ZORVANPLOT_EXPORT PlotsDictionaryModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Roles {
        FormulaRole = Qt::UserRole + 1,
        SourceRole,
        // The space the entry was written for, when one of its comments names it ("plane" or
        // "space"): Space2D or Space3D; no value otherwise.
        SpaceRole
    };

    explicit PlotsDictionaryModel(QObject* parent = nullptr);
    ~PlotsDictionaryModel() override;

    void createAllDictionaries();
    void createDictionary(const QString& path);

    PlotsModel* plotModel();
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    Dimension dimension();

    // The folders that createAllDictionaries reads, in reading order.
    static QStringList dictionaryFolders();

public Q_SLOTS:
    void setCurrentIndex(const QModelIndex& idx);

private:
    void updatePlotsModel();
    void appendFormulas(const QString& path, const QString& text);

    QPointer<PlotsModel> m_plots;
    qint32 m_currentRow;
};

} // namespace Zorvan

#endif
