// SPDX-License-Identifier: MIT
#ifndef ZORVAN_BACKENDREGISTRY_H
#define ZORVAN_BACKENDREGISTRY_H

#include "functiongraphaccess.h"
#include "zorvanplotinternal.h"

#include <ZorvanPlot/plottingenums.h>
#include <Zorvan/expressiontype.h>

#include <QCoreApplication>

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
    return FunctionGraphAccess::make<Item>(backend);
}

// What a plot type is, stated once per type: its registration and its backend's descriptive
// methods both read this record.
struct BackendInfo
{
    // The untranslated name; typeName() translates it in the "QCoreApplication" context.
    const char* name;
    const char* icon;
    Dimension dimension;
    CoordinateSystem coordinateSystem;
    // In the backend's own order, which is the order of its parameters.
    QStringList arguments;
    // The engine type a formula of this kind reduces to.
    ExpressionTypeBuilder type;
    QStringList examples;

    QString typeName() const { return QCoreApplication::translate("QCoreApplication", name); }
    QString iconName() const { return QString::fromLatin1(icon); }
};

// The engine type of a function of `Arguments` reals giving a real, or with `VectorSize` a
// vector of that many reals: functionType<1> is real -> real, functionType<2, 3> is
// (real, real) -> vector 3.
template<int Arguments, int VectorSize = 0>
ExpressionType functionType()
{
    const ExpressionType real(ExpressionType::Value);
    ExpressionType type(ExpressionType::Lambda);
    for (int i = 0; i < Arguments; ++i)
        type.addParameter(real);
    type.addParameter(VectorSize > 0 ? ExpressionType(ExpressionType::Vector, real, VectorSize)
                                     : real);
    return type;
}

// A backend family `Base` whose name, icon, coordinate system and parameters are those of
// `Backend::Info`, the record its registration reads too.
template<class Backend, class Base>
class DescribedBackend : public Base
{
public:
    using Base::Base;

    QString typeName() const override { return Backend::Info.typeName(); }
    QString iconName() const override { return Backend::Info.iconName(); }
    CoordinateSystem coordinateSystem() const override { return Backend::Info.coordinateSystem; }
    QStringList parameters() const override { return Backend::Info.arguments; }
};

template<class Backend>
QStringList examplesOf()
{
    return Backend::Info.examples;
}

// Registers `Backend` from its record, wrapped in plot items of class `Item`; for the static
// initialiser of the backend's source file, after the record's definition.
template<class Backend, class Item>
bool registerBackend()
{
    const BackendInfo& info = Backend::Info;
    return BackendRegistry::instance()->registerBackend(
        info.dimension, &newPlotItem<Item>, &newBackend<Backend>, info.name, info.type,
        info.coordinateSystem, info.arguments, info.iconName(), &examplesOf<Backend>);
}

} // namespace Zorvan

#endif
