#ifndef ZORVAN_BACKENDREGISTRY_H
#define ZORVAN_BACKENDREGISTRY_H

#include "zorvanplotinternal.h"

#include <Zorvan/expressiontype.h>

#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace Zorvan {

class AbstractFunctionGraph;
class Expression;
class FunctionGraph;
class Variables;

typedef AbstractFunctionGraph* (*BackendCreator)(const Expression& formula,
                                                  const QSharedPointer<Variables>& variables);
typedef FunctionGraph* (*PlotItemCreator)(AbstractFunctionGraph* backend);
typedef ExpressionType (*ExpressionTypeBuilder)();
typedef QStringList (*ExamplesFunction)();

// The catalogue of plot types. Each backend registers itself once from a static initialiser in
// its own source file; afterwards the registry is only read. Types are keyed by
// "dimension|coordinate system|sorted,argument,names".
class ZORVANPLOT_INTERNAL_EXPORT BackendRegistry
{
public:
    static BackendRegistry* instance();

    bool registerBackend(int dimension, PlotItemCreator itemCreator, BackendCreator creator,
                         const char* name, ExpressionTypeBuilder typeBuilder, int coordinateSystem,
                         const QStringList& arguments, const QString& iconName,
                         ExamplesFunction examples);

    QString backendIdFor(const Expression& formula, const ExpressionType& type, int dimension) const;
    bool isRegistered(const QString& id) const;
    int dimensionOf(const QString& id) const;
    QStringList examplesFor(int dimension) const;

    AbstractFunctionGraph* createBackend(const QString& id, const Expression& formula,
                                         const QSharedPointer<Variables>& variables) const;
    FunctionGraph* createPlotItem(const QString& id, const Expression& formula,
                                  const QSharedPointer<Variables>& variables) const;

    // What is registered, for listings: ids in ascending order and the data stored for each.
    QStringList ids() const { return creators.keys(); }
    QString nameOf(const QString& id) const;
    QStringList argumentsOf(const QString& id) const { return arguments.value(id); }
    int coordinateSystemOf(const QString& id) const { return coordinateSystems.value(id); }
    QString iconOf(const QString& id) const { return icons.value(id); }
    ExpressionType typeOf(const QString& id) const;

    static QString makeId(int dimension, int coordinateSystem, QStringList arguments);

private:
    BackendRegistry() = default;
    Q_DISABLE_COPY(BackendRegistry)

    QMap<QString, const char*> names;
    QMap<QString, ExpressionTypeBuilder> typeBuilders;
    QMap<QString, int> dimensions;
    QMap<QString, int> coordinateSystems;
    QMap<QString, QStringList> arguments;
    QMap<QString, QString> icons;
    QMap<QString, ExamplesFunction> examples;
    QMap<QString, PlotItemCreator> itemCreators;
    QMap<QString, BackendCreator> creators;
};

// Creators for registerBackend: &newBackend<FunctionY>, &newPlotItem<PlaneCurve>.
template<class Backend>
AbstractFunctionGraph* newBackend(const Expression& formula, const QSharedPointer<Variables>& variables)
{
    return new Backend(formula, variables);
}

template<class Item>
FunctionGraph* newPlotItem(AbstractFunctionGraph* backend)
{
    return new Item(backend);
}

} // namespace Zorvan

#endif
