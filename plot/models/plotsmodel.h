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

namespace Zorvan {

// The list of plots and of the definitions they share: one row per item or definition, column 0
// its name, column 1 its formula. Owns the items. The model's variables are the one store of the
// names its plots use: a definition row (a=2, f(x)=x^2+1) defines a name there, every plot that
// uses the name follows when it changes, and a free name of an added formula gets a definition
// of its own, a parameter at 1 with a slider range.
class ZORVANPLOT_EXPORT PlotsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        SpaceDimensionRole = Qt::UserRole + 1,
        PlotItemRole,
        DescriptionRole,
        KindRole,       // "plot" or "definition"
        ValueRole,      // definitions: the number they define (editable), else no value
        MinimumRole,    // definitions: the slider's range and step (editable)
        MaximumRole,
        StepRole,
        ParameterRole,  // definitions: true when made for a free name of a plot (editable)
        ErrorsRole      // plots: what is wrong with the row (a definition it uses was removed)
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

    // The store of the model's definitions; plots added without variables of their own read it.
    QSharedPointer<Variables> variables() const { return m_variables; }
    // Whether `text` defines a name rather than describes a plot: `a=2`, `a:=2`, `f(x)=x^2+1`,
    // `f:=x->x^2+1`; an equation whose right side uses a coordinate (c=x^2) is a plot.
    static bool isDefinition(const QString& text);
    // Adds the definition, or replaces the one of the same name, and updates exactly the plots
    // that use the name. False, with the messages in `errors`, for text that defines nothing, a
    // reserved name, and a definition that refers to itself or forms a cycle.
    bool setDefinition(const QString& text, QStringList* errors = nullptr);
    QModelIndex indexForDefinition(const QString& name) const;
    QStringList definitionNames() const;
    // The free names of `formula` that addFunction() would make parameters: those the store
    // does not define and that are no coordinates of the formula, in order of appearance.
    QStringList parametersOf(const Expression& formula) const;
    // Defines `name` as a parameter at 1, as addFunction() does for a free name of its formula
    // (a coordinate name too, which setDefinition() refuses); a defined name stays as it is.
    bool addParameter(const QString& name);
    // The parameter range defaults of a free name's definition.
    static constexpr double DefaultMinimum = -10.;
    static constexpr double DefaultMaximum = 10.;
    static constexpr double DefaultStep = 0.1;

protected:
    void emitChanged(PlotItem* item);

private:
    friend class PlotItem;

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

    QList<PlotItem*> m_items;        // null in the rows of definitions
    QList<Definition*> m_definitions; // null in the rows of plots
    QHash<const PlotItem*, QStringList> m_rowErrors;
    QSharedPointer<Variables> m_variables;
    qint32 m_resolution;
    qint32 m_addedCount;
};

} // namespace Zorvan

Q_DECLARE_METATYPE(Zorvan::PlotItem*)

#endif
