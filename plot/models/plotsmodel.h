// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTSMODEL_H
#define ZORVAN_PLOTSMODEL_H

#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <Zorvan/variables.h>

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace Zorvan {

class PlotsModelPrivate;

/**
 * The list of plots and of the definitions they share: one row per item or definition, column 0
 * its name, column 1 its formula.
 *
 * The model owns its items and deletes them with their rows; a pointer read from PlotItemRole
 * stays valid until the row is removed or gets a new formula. The model's variables are the one
 * store of the names its plots use: a definition row (a=2, f(x)=x^2+1) defines a name there,
 * every plot that uses the name follows when it changes, and a free name of an added formula
 * gets a definition of its own, a parameter at 1 with a slider range. Used from the thread it
 * lives in only. Bad input changes nothing: the calls return false, an empty list or an
 * invalid index, or the messages that say why.
 */
class ZORVANPLOT_EXPORT PlotsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    /// The roles of data() beside Qt's own.
    enum Roles {
        SpaceDimensionRole = Qt::UserRole + 1, //!< Plots: their Dimension, as an int.
        PlotItemRole,   //!< Plots: the PlotItem*, owned by the model.
        DescriptionRole, //!< The formula or definition as written.
        KindRole,       //!< "plot" or "definition"
        ValueRole,      //!< Definitions: the number they define (editable), else no value.
        MinimumRole,    //!< Definitions: the slider's minimum (editable).
        MaximumRole,    //!< Definitions: the slider's maximum (editable).
        StepRole,       //!< Definitions: the slider's step (editable).
        ParameterRole,  //!< Definitions: true when made for a free name of a plot (editable).
        ErrorsRole      //!< Plots: what is wrong with the row (a definition it uses was removed).
    };

    /// An empty model with an empty store of names.
    explicit PlotsModel(QObject* parent = nullptr);
    /// Deletes the items and definitions.
    ~PlotsModel() override;

    /// The number of rows, plots and definitions; 0 under a valid parent.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// Two: name and formula, whatever the parent.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// The row's name or formula (display and edit roles), colour swatch or type icon,
    /// visibility (check state), tool tip and the model's own Roles; no value for an index of
    /// another model or outside the rows.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /**
     * Edits a plot row: a non-empty name (column 0), a formula (column 1; it replaces the row's
     * item by a new one of the same name and colour), the colour (decoration role) or the
     * visibility (check state). A definition row takes a new text in column 1, a number as its
     * value, and a slider range with its minimum below its maximum and a positive step. False,
     * with nothing changed, for an index of another model or outside the rows, a role it does
     * not edit and a value it refuses.
     */
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    /// "Name" and "Plot" over the two columns, translated.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /// Removes and deletes `count` rows from `row`; the plots that used a removed definition
    /// are built again. False for a valid parent and for rows outside the model.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    /// Every valid index is selectable, editable, checkable and enabled.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Qt's names and "description" for DescriptionRole.
    QHash<int, QByteArray> roleNames() const override;

    /// Removes every row and every name of the store; emits nothing on an empty model. The
    /// count of added plots is kept, so names never repeat.
    Q_INVOKABLE void clear();
    /**
     * Builds and appends the plot of `expression` in the space `dim`. Returns the messages of a
     * plot that could be built but is not correct (and adds nothing); an empty list when the
     * plot was added or no plot type fits, so addFunctionErrors() tells why nothing was added.
     * Without variables of its own (`vars` null), the formula reads the model's store, and each
     * free name that is no coordinate of it gets a definition at 1 (a parameter) first.
     */
    QStringList addFunction(const QString& expression, Dimension dim,
                            const QSharedPointer<Zorvan::Variables>& vars);
    /// addFunction() with the space as an int, for scripts.
    Q_INVOKABLE QStringList addFunction(const QString& expression, int dim,
                                        const QSharedPointer<Zorvan::Variables>& vars);
    /// Whether a plot type fits `expression` in the space `dim`; changes nothing.
    Q_INVOKABLE bool canAddFunction(const QString& expression, int dim,
                                    const QSharedPointer<Zorvan::Variables>& vars);
    /// Why addFunction() would not add `expression` in the space `dim`: the factory's or the
    /// item's messages, or one that says the text cannot be drawn; empty when it would be
    /// added. Changes nothing.
    QStringList addFunctionErrors(const QString& expression, Dimension dim,
                                  const QSharedPointer<Zorvan::Variables>& vars) const;
    /// The space `expression` is drawn in: the plane when it can be drawn there, else space;
    /// 0 (no Dimension) when it can be drawn in neither.
    Dimension spaceOf(const QString& expression, const QSharedPointer<Zorvan::Variables>& vars) const;

    /// Appends `item` and takes ownership of it, handing it the model's resolution; a null
    /// item is ignored.
    void addPlot(PlotItem* item);
    /// Replaces the item at `row` by `item`, deletes the old one and takes ownership of the
    /// new. For a row outside the model, a definition row or a null item nothing changes and
    /// the item stays the caller's.
    void updatePlot(int row, PlotItem* item);

    /// The name the next added plot gets: "f" and the count of plots added so far.
    QString freeId() const;
    /// The index of the first row named `name`; invalid when none is.
    QModelIndex indexForName(const QString& name);

    /// The samples the curves take along their argument.
    int resolution() const;
    /// Sets resolution() for every item and those added later; reaches the items at their next
    /// update and emits nothing.
    void setResolution(int resolution);

    /// The store of the model's definitions; plots added without variables of their own read it.
    QSharedPointer<Variables> variables() const;
    /// Whether `text` defines a name rather than describes a plot: `a=2`, `a:=2`, `f(x)=x^2+1`,
    /// `f:=x->x^2+1`; an equation whose right side uses a coordinate (c=x^2) is a plot.
    static bool isDefinition(const QString& text);
    /**
     * Adds the definition, or replaces the one of the same name, and updates exactly the plots
     * that use the name. False, with the messages in `errors` (when not null), for text that
     * defines nothing, a coordinate or another reserved name, and a definition that refers to
     * itself or forms a cycle.
     */
    bool setDefinition(const QString& text, QStringList* errors = nullptr);
    /// The index of the definition of `name`; invalid when there is none.
    QModelIndex indexForDefinition(const QString& name) const;
    /// The names of the definition rows, in row order.
    QStringList definitionNames() const;
    /// The free names of `formula` that addFunction() would make parameters: those the store
    /// does not define and that are no coordinates of the formula, in order of appearance.
    QStringList parametersOf(const Expression& formula) const;
    /// Defines `name` as a parameter at 1, as addFunction() does for a free name of its formula
    /// (a coordinate name too, which setDefinition() refuses); a defined name stays as it is.
    bool addParameter(const QString& name);
    /// The slider minimum of a new parameter.
    static constexpr double DefaultMinimum = -10.;
    /// The slider maximum of a new parameter.
    static constexpr double DefaultMaximum = 10.;
    /// The slider step of a new parameter.
    static constexpr double DefaultStep = 0.1;

protected:
    /// Announces the row of `item` (dataChanged); the index is invalid for an item that is not
    /// in the model.
    void emitChanged(PlotItem* item);

private:
    friend class PlotItem;
    friend class PlotsModelPrivate;

    struct Definition;

    bool setFormula(const QModelIndex& index, const QVariant& value);
    QString freeName(const QSharedPointer<Variables>& vars) const;
    QVariant definitionData(const Definition& definition, int column, int role) const;
    bool setDefinitionData(int row, const QVariant& value, int role);
    bool defineName(const QString& name, const Expression& value, bool parameter, QStringList* errors);
    QSet<QString> dependencies(const QStringList& names) const;
    QSharedPointer<Variables> trialStore(const Expression& e, const QSharedPointer<Variables>& vars) const;
    void rebuildUsers(const QString& name);
    int definitionRow(const QString& name) const;

    std::unique_ptr<PlotsModelPrivate> d;
};

} // namespace Zorvan

// data() needs this to wrap the item pointer in a QVariant.
Q_DECLARE_METATYPE(Zorvan::PlotItem*)

#endif
