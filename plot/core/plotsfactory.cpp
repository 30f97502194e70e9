#include "plotsfactory.h"

#include "backendregistry.h"

#include <Zorvan/analyzer.h>

#include <QCoreApplication>

#include <memory>

namespace Zorvan {

PlotsFactory::PlotsFactory()
    : defaultVariables(new Variables)
{
}

PlotsFactory::PlotsFactory(const PlotsFactory& other) = default;
PlotsFactory& PlotsFactory::operator=(const PlotsFactory& other) = default;
PlotsFactory::~PlotsFactory() = default;

namespace {
struct FactoryHolder
{
    FactoryHolder() : factory(new PlotsFactory) {}
    ~FactoryHolder()
    {
        delete factory;
        factory = nullptr;
        destroyed = true;
    }
    PlotsFactory* factory;
    static bool destroyed;
};
bool FactoryHolder::destroyed = false;
}

// The process-wide factory, made on first use; null once it has been destroyed at exit.
PlotsFactory* PlotsFactory::self()
{
    if (FactoryHolder::destroyed)
        return nullptr;
    static FactoryHolder holder;
    return holder.factory;
}

// Normalises the formula (declaration value, equation as lhs - rhs), makes it a function of its
// free variables and finds its plot type. Every failure is reported in the builder's errors.
PlotBuilder PlotsFactory::requestPlot(const Expression& expression, Dimension dimension,
                                      const QSharedPointer<Variables>& variables) const
{
    PlotBuilder builder;
    if (!expression.isCorrect() || expression.toString().isEmpty()) {
        builder.m_errorMessages += QCoreApplication::tr("The expression is not correct");
        return builder;
    }

    Expression e = expression;
    if (e.isDeclaration())
        e = e.declarationValue();
    if (e.isEquation())
        e = e.equationToFunction();

    Analyzer analyzer(variables ? variables : defaultVariables);
    analyzer.setExpression(e);
    analyzer.setExpression(analyzer.dependenciesToLambda());

    if (analyzer.isCorrect()) {
        BackendRegistry* registry = BackendRegistry::instance();
        const QString id = registry->backendIdFor(analyzer.expression(), analyzer.type(), dimension);
        if (registry->isRegistered(id))
            builder.m_typeId = id;
        else if (!id.isEmpty())
            builder.m_errorMessages += QCoreApplication::tr("Function type '%1' not recognized").arg(id);
        else
            builder.m_errorMessages += QCoreApplication::tr("Function '%1' not recognized")
                                           .arg(analyzer.expression().toString());
    } else {
        builder.m_errorMessages += analyzer.errors();
    }

    builder.m_variables = variables;
    builder.m_expression = analyzer.expression();
    builder.m_display = expression.toString();
    return builder;
}

// Examples of every space set in `dimensions`, plane before space.
QStringList PlotsFactory::examples(Dimensions dimensions) const
{
    BackendRegistry* registry = BackendRegistry::instance();
    QStringList all;
    for (Dimension d : {Space1D, Space2D, Space3D}) {
        if (dimensions.testFlag(d))
            all += registry->examplesFor(d);
    }
    return all;
}

} // namespace Zorvan
