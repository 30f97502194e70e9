// SPDX-License-Identifier: MIT
#include "plotsfactory.h"

#include "backendregistry.h"
#include "plotbuilder_p.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

namespace Zorvan {

class PlotsFactoryPrivate
{
public:
    // The store of the formulas requested without one; copies of the factory share it.
    QSharedPointer<Variables> defaultVariables{new Variables};
};

PlotsFactory::PlotsFactory()
    : d(new PlotsFactoryPrivate)
{
}

PlotsFactory::PlotsFactory(const PlotsFactory& other)
    : d(new PlotsFactoryPrivate(*other.d))
{
}

PlotsFactory& PlotsFactory::operator=(const PlotsFactory& other)
{
    *d = *other.d;
    return *this;
}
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

// The free variables of `e` over the store.
QStringList freeVariables(const Expression& e, const QSharedPointer<Variables>& variables)
{
    Analyzer analyzer(variables);
    analyzer.setExpression(e);
    if (!analyzer.isCorrect())
        return {};
    return analyzer.dependenciesToLambda().bvarList();
}

// An equation whose one side is a lone coordinate that the other side does not contain, as the
// function the explicit plot of that coordinate draws: y = F(x) as x->F, x = F(y) as y->F,
// r = F(p) as q->F (the polar curve's angle is q), z = F(x, y) as (x,y)->F, and likewise
// y = F(x, z) and x = F(y, z) in space. The other side may use only the remaining coordinates.
// Empty for an equation of any other shape.
Expression explicitForm(const Expression& equation, Dimension dimension,
                        const QSharedPointer<Variables>& variables)
{
    struct Form
    {
        const char* lone;
        QStringList parameters;
    };
    const QVector<Form> plane = {{"y", {QStringLiteral("x")}},
                                 {"x", {QStringLiteral("y")}},
                                 {"r", {QStringLiteral("p")}}};
    const QVector<Form> space = {{"z", {QStringLiteral("x"), QStringLiteral("y")}},
                                 {"y", {QStringLiteral("x"), QStringLiteral("z")}},
                                 {"x", {QStringLiteral("y"), QStringLiteral("z")}}};
    const QVector<Form>& forms = dimension == Space2D ? plane : dimension == Space3D ? space
                                                                                    : QVector<Form>();
    const Expression sides[2] = {equation.leftSide(), equation.rightSide()};
    if (forms.isEmpty() || sides[0].isEmpty() || sides[1].isEmpty())
        return Expression();
    for (int side = 0; side < 2; ++side) {
        // A side that is one name prints as that name, and nothing else prints so.
        const QString lone = sides[side].toString();
        for (const Form& form : forms) {
            if (lone != QLatin1String(form.lone))
                continue;
            const Expression& other = sides[1 - side];
            const QStringList names = freeVariables(other, variables);
            if (!std::all_of(names.begin(), names.end(),
                             [&](const QString& name) { return form.parameters.contains(name); }))
                continue;
            QString body = other.toString();
            QStringList parameters = form.parameters;
            if (lone == QLatin1String("r")) {
                // The angle p becomes the polar curve's q; a formula that names q itself keeps
                // its implicit form.
                static const QRegularExpression q(QStringLiteral("\\bq\\b"));
                static const QRegularExpression p(QStringLiteral("\\bp\\b"));
                if (body.contains(q))
                    continue;
                body.replace(p, QStringLiteral("q"));
                parameters = QStringList{QStringLiteral("q")};
            }
            const QString head = parameters.size() == 1 ? parameters.first()
                                                        : QLatin1Char('(') + parameters.join(QLatin1Char(',')) + QLatin1Char(')');
            const Expression function(QStringLiteral("%1->(%2)").arg(head, body));
            if (function.isCorrect())
                return function;
        }
    }
    return Expression();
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
    const QStringList names = freeVariables(e, variables);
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
    if (e.leftSide().toString() == QLatin1String("r") && !freeVariables(right, variables).contains(QLatin1String("r")))
        return Expression(QStringLiteral("q->(%1)").arg(right.renamed(angle, QStringLiteral("q")).toString()));
    return e.renamed(angle, QStringLiteral("p"));
}

// The type id of the region that a truth-valued lambda over some of x and y (or r and p)
// describes, with the analyzer made a function of both; empty for any other.
QString regionIdFor(Analyzer& analyzer, Dimension dimension)
{
    const QStringList names = analyzer.expression().bvarList();
    if (dimension != Space2D || names.isEmpty())
        return QString();
    const QStringList systems[2] = {{QStringLiteral("x"), QStringLiteral("y")},
                                    {QStringLiteral("r"), QStringLiteral("p")}};
    for (int s = 0; s < 2; ++s) {
        bool within = true;
        for (const QString& name : names)
            within = within && systems[s].contains(name);
        if (!within)
            continue;
        if (names.size() < 2) {
            const Expression body = analyzer.expression().lambdaBody();
            analyzer.setExpression(Expression(QStringLiteral("(%1)->(%2)")
                                                  .arg(systems[s].join(QLatin1Char(',')), body.toString())));
        }
        // 90 above the coordinate system: the number regions register under.
        return BackendRegistry::makeId(Space2D, (s == 0 ? CartesianCoordinates : PolarCoordinates) + 90,
                                       systems[s]);
    }
    return QString();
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
        builder.d->errorMessages += QCoreApplication::tr("The expression is not correct");
        return builder;
    }

    Expression e = expression;
    if (e.isDeclaration())
        e = e.declarationValue();
    const QSharedPointer<Variables>& store = variables ? variables : d->defaultVariables;
    e = withPolarAngle(e, dimension, store);
    // y = F(x) and its kin are the graphs of F, drawn as the bare formula would be.
    const Expression explicitFunction = e.isEquation() ? explicitForm(e, dimension, store) : Expression();
    bool equation = e.isEquation() && explicitFunction.isEmpty();
    if (!explicitFunction.isEmpty())
        e = explicitFunction;
    else if (equation)
        e = e.equationToFunction();

    Analyzer analyzer(store);
    analyzer.setExpression(e);
    if (explicitFunction.isEmpty())
        analyzer.setExpression(analyzer.dependenciesToLambda());
    if (!explicitFunction.isEmpty() && (!analyzer.isCorrect() || hasTruthValue(analyzer)
                                        || BackendRegistry::instance()->backendIdFor(
                                               analyzer.expression(), analyzer.type(), dimension).isEmpty())) {
        // Not an explicit plot after all (a vector side, say): the equation as it is.
        equation = true;
        analyzer.setExpression(expression.isDeclaration() ? expression.declarationValue().equationToFunction()
                                                          : expression.equationToFunction());
        analyzer.setExpression(analyzer.dependenciesToLambda());
    }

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
        // A region of the plane: over x and y, or over r and p, also where one is not named.
        const QString id = regionIdFor(analyzer, dimension);
        if (!id.isEmpty() && BackendRegistry::instance()->isRegistered(id))
            builder.d->typeId = id;
        else
            builder.d->errorMessages += QCoreApplication::tr(
                "Inequalities and other formulas whose value is true or false are drawn only as "
                "regions of the plane, over x and y or over r and p");
    } else if (analyzer.isCorrect()) {
        BackendRegistry* registry = BackendRegistry::instance();
        const QString id = registry->backendIdFor(analyzer.expression(), analyzer.type(), dimension);
        if (registry->isRegistered(id))
            builder.d->typeId = id;
        else if (!id.isEmpty())
            builder.d->errorMessages += QCoreApplication::tr("Function type '%1' not recognized").arg(id);
        else
            builder.d->errorMessages += QCoreApplication::tr("Function '%1' not recognized")
                                           .arg(analyzer.expression().toString());
    } else {
        builder.d->errorMessages += analyzer.errors();
    }

    builder.d->variables = variables;
    builder.d->expression = analyzer.expression();
    builder.d->display = expression.toString();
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

QStringList PlotsFactory::plotTypes() const
{
    return BackendRegistry::instance()->ids();
}

QString PlotsFactory::plotTypeName(const QString& id) const
{
    return BackendRegistry::instance()->nameOf(id);
}

Dimension PlotsFactory::plotTypeDimension(const QString& id) const
{
    return Dimension(BackendRegistry::instance()->dimensionOf(id));
}

QStringList PlotsFactory::plotTypeArguments(const QString& id) const
{
    return BackendRegistry::instance()->argumentsOf(id);
}

} // namespace Zorvan
