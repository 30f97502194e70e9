// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTSDICTIONARYMODEL_H
#define ZORVAN_PLOTSDICTIONARYMODEL_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>

namespace Zorvan {

class PlotsModel;
class PlotsDictionaryModelPrivate;

/**
 * A catalogue of example formulas read from "*.plots" dictionary files, one row per formula, and
 * a preview model that holds the plot of the current row.
 *
 * Each row shows the formula's name, the first comment before it as tool tip, and carries the
 * formula and its file in the Roles. The model owns its preview model. Used from the thread it
 * lives in only. Bad files lose nothing else: a file that cannot be opened, or that is larger
 * than the 16 MB a dictionary may hold, is skipped with a warning, and so is each formula that
 * does not parse, with its file and line.
 */
class ZORVANPLOT_EXPORT PlotsDictionaryModel : public QStandardItemModel
{
    Q_OBJECT
public:
    /// The roles of the rows beside Qt's own.
    enum Roles {
        FormulaRole = Qt::UserRole + 1, //!< The formula as text.
        SourceRole,                     //!< The path of the file it was read from.
        /// The space the entry was written for, when one of its comments names it ("plane" or
        /// "space"): Space2D or Space3D; no value otherwise.
        SpaceRole
    };

    /// An empty catalogue with one column, "Name", and no current row.
    explicit PlotsDictionaryModel(QObject* parent = nullptr);
    ~PlotsDictionaryModel() override;

    /// Appends the formulas of every "*.plots" file in dictionaryFolders().
    void createAllDictionaries();
    /// Appends the formulas of the file at `path`, each statement read whole however many lines
    /// it takes.
    void createDictionary(const QString& path);

    /// The preview model holding the plot of the current row, made on first use and owned by
    /// this model; empty without a current row or when its formula cannot be drawn.
    PlotsModel* plotModel();
    /// The row the preview shows; -1 for none.
    int currentRow() const;
    /// Makes `row` the current one and refreshes the preview; a row outside the model empties it.
    void setCurrentRow(int row);
    /// The space of the preview plot: Space2D or Space3D; 0 when the preview is empty.
    Dimension dimension();

    /**
     * The folders that createAllDictionaries() reads, in reading order: "dorereriz/plots" in the
     * application's local data locations, then each folder of the environment variable
     * ZORVAN_PLOTS_PATH, "zorvan/dorereriz/plots" in the generic data locations and the gallery
     * installed with the library; each folder once.
     */
    static QStringList dictionaryFolders();

public Q_SLOTS:
    /// setCurrentRow() with the row of `idx`; an invalid index empties the preview.
    void setCurrentIndex(const QModelIndex& idx);

private:
    void updatePlotsModel();
    void appendFormulas(const QString& path, const QString& text);

    std::unique_ptr<PlotsDictionaryModelPrivate> d;
};

} // namespace Zorvan

#endif
