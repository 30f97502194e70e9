// SPDX-License-Identifier: MIT
#include "backendregistry.h"

#include "abstractfunctiongraph.h"
#include "functiongraph.h"

#include <Zorvan/expression.h>

namespace Zorvan {

// Created by the first registration, during the library's static initialisation, and kept
// until the process ends.
BackendRegistry* BackendRegistry::instance()
{
    static BackendRegistry* registry = new BackendRegistry;
    return registry;
}

QString BackendRegistry::makeId(int dimension, int coordinateSystem, QStringList arguments)
{
    arguments.sort();
    return QString::number(dimension) + QLatin1Char('|') + QString::number(coordinateSystem)
        + QLatin1Char('|') + arguments.join(QLatin1Char(','));
}

// Never rejects: a later registration of the same id replaces the earlier one.
bool BackendRegistry::registerBackend(int dimension, PlotItemCreator itemCreator,
                                      BackendCreator creator, const char* name,
                                      ExpressionTypeBuilder typeBuilder, int coordinateSystem,
                                      const QStringList& arguments, const QString& iconName,
                                      ExamplesFunction examples)
{
    QStringList sorted = arguments;
    sorted.sort();
    const QString id = makeId(dimension, coordinateSystem, sorted);
    names[id] = name;
    typeBuilders[id] = typeBuilder;
    dimensions[id] = dimension;
    coordinateSystems[id] = coordinateSystem;
    this->arguments[id] = sorted;
    icons[id] = iconName;
    this->examples[id] = examples;
    itemCreators[id] = itemCreator;
    creators[id] = creator;
    return true;
}

// The first type, in id order, whose sorted arguments equal the formula's sorted bound
// variables, whose dimension is exactly `dimension` and whose accepted type `type` reduces to;
// empty when none fits.
QString BackendRegistry::backendIdFor(const Expression& formula, const ExpressionType& type,
                                      int dimension) const
{
    QStringList bound = formula.bvarList();
    bound.sort();
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it) {
        if (it.value() != bound || dimensions.value(it.key()) != dimension)
            continue;
        const ExpressionTypeBuilder builder = typeBuilders.value(it.key());
        if (builder && type.canReduceTo(builder()))
            return it.key();
    }
    return QString();
}

bool BackendRegistry::isRegistered(const QString& id) const
{
    return creators.contains(id);
}

int BackendRegistry::dimensionOf(const QString& id) const
{
    return dimensions.value(id, 0);
}

// The examples of every type of that dimension, in id order.
QStringList BackendRegistry::examplesFor(int dimension) const
{
    QStringList all;
    for (auto it = dimensions.constBegin(); it != dimensions.constEnd(); ++it) {
        const ExamplesFunction function = examples.value(it.key());
        if (it.value() == dimension && function)
            all += function();
    }
    return all;
}

// Null for an id that no type registered.
AbstractFunctionGraph* BackendRegistry::createBackend(const QString& id, const Expression& formula,
                                                      const QSharedPointer<Variables>& variables) const
{
    const BackendCreator creator = creators.value(id);
    if (!creator)
        return nullptr;
    AbstractFunctionGraph* backend = creator(formula, variables);
    backend->setTypeId(id);
    return backend;
}

// Null for an id that no type registered; the item owns the new backend.
FunctionGraph* BackendRegistry::createPlotItem(const QString& id, const Expression& formula,
                                               const QSharedPointer<Variables>& variables) const
{
    const PlotItemCreator itemCreator = itemCreators.value(id);
    if (!itemCreator || !creators.value(id))
        return nullptr;
    return itemCreator(createBackend(id, formula, variables));
}

QString BackendRegistry::nameOf(const QString& id) const
{
    return QString::fromUtf8(names.value(id));
}

ExpressionType BackendRegistry::typeOf(const QString& id) const
{
    const ExpressionTypeBuilder builder = typeBuilders.value(id);
    return builder ? builder() : ExpressionType();
}

} // namespace Zorvan
