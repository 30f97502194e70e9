#include "plotsfactory.h"

#include "backendregistry.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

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

// The coordinates an equation over `names` lives in: those of the plane's Cartesian or polar
// system, or of space, when the names are some of them; empty otherwise.
QStringList equationCoordinates(const QStringList& names, Dimension dimension)
{
    const QStringList systems[] = {
        dimension == Space3D ? QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}
                             : QStringList{QStringLiteral("x"), QStringLiteral("y")},
        dimension == Space2D ? QStringList{QStringLiteral("r"), QStringLiteral("p")} : QStringList(),
    };
    if (names.isEmpty() || (dimension != Space2D && dimension != Space3D))
        return {};
    for (const QStringList& coordinates : systems) {
        if (!coordinates.isEmpty()
            && std::all_of(names.begin(), names.end(),
                           [&](const QString& name) { return coordinates.contains(name); }))
            return coordinates;
    }
    return {};
}

// Whether the analyzed function's value is true or false (a comparison or a logical
// operation), as one evaluation of it shows.
bool hasTruthValue(const Analyzer& analyzer)
{
    Analyzer probe(analyzer.variables());
    probe.setExpression(analyzer.expression());
    if (!analyzer.expression().isLambda())
        return probe.calculate().isBoolean();
    const int count = analyzer.expression().bvarList().size();
    std::vector<Cn> values(size_t(count), Cn(0.5));
    QVector<Object*> stack;
    for (Cn& value : values)
        stack.append(&value);
    probe.setStack(stack);
    return probe.calculateLambda().isBoolean();
}

// The names of `e` that neither it binds nor the store defines.
QStringList freeNames(const Expression& e, const QSharedPointer<Variables>& variables)
{
    Analyzer analyzer(variables);
    analyzer.setExpression(e);
    return analyzer.dependenciesToLambda().bvarList();
}

// The polar angle may be written θ or theta beside p and q. An equation `r = F(θ)` is the polar
// curve of F; in any other plane formula the angle takes the name its plot types give it: p in
// an equation, q in a function.
Expression withPolarAngle(const Expression& e, Dimension dimension, const QSharedPointer<Variables>& variables)
{
    if (dimension != Space2D)
        return e;
    const QStringList parameters = e.bvarList();
    if (parameters.size() == 1 && (parameters.first() == QStringLiteral("\u03b8") || parameters.first() == QLatin1String("theta")))
        return Expression(QStringLiteral("q->(%1)").arg(e.lambdaBody().renamed(parameters.first(), QStringLiteral("q")).toString()));
    const QStringList names = freeNames(e, variables);
    if (names.contains(QLatin1String("p")) || names.contains(QLatin1String("q")))
        return e;
    QString angle;
    for (const QString& name : {QStringLiteral("\u03b8"), QStringLiteral("theta")}) {
        if (names.contains(name))
            angle = angle.isEmpty() ? name : QString();
    }
    if (angle.isEmpty())
        return e;
    if (!e.isEquation())
        return e.renamed(angle, QStringLiteral("q"));
    const Expression right = e.rightSide();
    if (e.leftSide().toString() == QLatin1String("r") && !freeNames(right, variables).contains(QLatin1String("r")))
        return Expression(QStringLiteral("q->(%1)").arg(right.renamed(angle, QStringLiteral("q")).toString()));
    return e.renamed(angle, QStringLiteral("p"));
}

} // namespace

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
    e = withPolarAngle(e, dimension, variables ? variables : defaultVariables);
    const bool equation = e.isEquation();
    if (equation)
        e = e.equationToFunction();

    Analyzer analyzer(variables ? variables : defaultVariables);
    analyzer.setExpression(e);
    analyzer.setExpression(analyzer.dependenciesToLambda());

    // An equation is where its sides are equal: a function of all the coordinates of its space,
    // also those it does not name (y = 2 is a line of the plane, not the curve x = y - 2).
    if (equation && analyzer.isCorrect()) {
        const QStringList names = analyzer.expression().bvarList();
        const QStringList coordinates = equationCoordinates(names, dimension);
        if (!coordinates.isEmpty() && names.size() < coordinates.size())
            analyzer.setExpression(Expression(QStringLiteral("(%1)->(%2)")
                                                  .arg(coordinates.join(QLatin1Char(',')),
                                                       e.toString())));
    }

    if (analyzer.isCorrect() && hasTruthValue(analyzer)) {
        builder.m_errorMessages += QCoreApplication::tr(
            "Inequalities and other formulas whose value is true or false are not plotted");
    } else if (analyzer.isCorrect()) {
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
