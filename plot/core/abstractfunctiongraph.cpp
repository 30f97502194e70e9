#include "abstractfunctiongraph.h"

#include "backendregistry.h"

#include <QCoreApplication>

#include <limits>

namespace Zorvan {

// Never fails: a formula that the engine rejects leaves the analyzer not correct.
AbstractFunctionGraph::AbstractFunctionGraph(const Expression& e, const QSharedPointer<Variables>& v)
    : analyzer(nullptr)
    , m_resolution(200)
    , m_expression(e)
    , m_variables(v ? new Variables(*v) : new Variables)
{
    analyzer = new Analyzer(m_variables);
    analyzer->setExpression(m_expression);
    analyzer->simplify();

    const QStringList names = analyzer->expression().bvarList();
    QVector<Object*> stack;
    stack.reserve(names.size());
    for (const QString& name : names) {
        Cn* value = new Cn(0.0);
        stack.append(value);
        // A repeated parameter name keeps the first value object in the map; all stay owned.
        if (argumentValues.contains(name))
            m_extraValues.append(value);
        else
            argumentValues.insert(name, value);
    }
    analyzer->setStack(stack);
}

AbstractFunctionGraph::~AbstractFunctionGraph()
{
    qDeleteAll(argumentValues);
    qDeleteAll(m_extraValues);
    delete analyzer;
    delete m_variables;
}

// The dimension registered for this backend's type; 0 when the type is not registered.
Dimension AbstractFunctionGraph::spaceDimension() const
{
    return Dimension(BackendRegistry::instance()->dimensionOf(m_typeId));
}

// Rejects only a lower bound strictly above the upper one: NaN bounds are stored.
bool AbstractFunctionGraph::setInterval(const QString& argument, double min, double max)
{
    if (min > max)
        return false;
    intervalTable[argument] = qMakePair(Expression(Cn(min)), Expression(Cn(max)));
    return true;
}

// The bounds are kept as expressions, so names in them are evaluated whenever the interval is
// read; a bound that is not correct is stored as 0.
bool AbstractFunctionGraph::setInterval(const QString& argument, const Expression& min,
                                        const Expression& max)
{
    Analyzer evaluator(analyzer->variables());
    evaluator.setExpression(min);
    const double a = evaluator.calculate().toReal().value();
    evaluator.setExpression(max);
    const double b = evaluator.calculate().toReal().value();
    if (a > b)
        return false;
    intervalTable[argument] = qMakePair(min.isCorrect() ? min : Expression(Cn(0.0)),
                                        max.isCorrect() ? max : Expression(Cn(0.0)));
    return true;
}

// The backend's messages first, then the analyzer's, each text once.
QStringList AbstractFunctionGraph::errors() const
{
    QStringList all = errorList;
    all += analyzer->errors();
    all.removeDuplicates();
    return all;
}

void AbstractFunctionGraph::setOutOfMemory(bool outOfMemory)
{
    const QString message = QCoreApplication::translate("QCoreApplication", "Not enough memory for the plot");
    errorList.removeAll(message);
    if (outOfMemory)
        errorList.append(message);
}

// A formula that was never correct keeps its messages and fails every sample.
const Expression& AbstractFunctionGraph::calculateSample(bool* failed)
{
    const bool correct = analyzer->isCorrect();
    const Expression& result = analyzer->calculateLambda();
    const bool error = !analyzer->isCorrect();
    if (error && correct)
        analyzer->flushErrors();
    if (failed)
        *failed = error;
    return result;
}

double AbstractFunctionGraph::sampleValue()
{
    bool failed = false;
    const double value = calculateSample(&failed).toReal().value();
    return failed ? std::numeric_limits<double>::quiet_NaN() : value;
}

bool AbstractFunctionGraph::isCorrect() const
{
    return errorList.isEmpty() && analyzer->isCorrect();
}

// (0, 0) for an argument without a stored interval.
QPair<double, double> AbstractFunctionGraph::interval(const QString& argument) const
{
    const auto it = intervalTable.constFind(argument);
    if (it == intervalTable.constEnd())
        return qMakePair(0.0, 0.0);
    Analyzer evaluator(analyzer->variables());
    evaluator.setExpression(it->first);
    const double lower = evaluator.calculate().toReal().value();
    evaluator.setExpression(it->second);
    const double upper = evaluator.calculate().toReal().value();
    return qMakePair(lower, upper);
}

QPair<Expression, Expression> AbstractFunctionGraph::interval(const QString& argument,
                                                              bool evaluate) const
{
    const QPair<Expression, Expression> stored = intervalTable.value(argument);
    if (!evaluate || !intervalTable.contains(argument))
        return stored;
    Analyzer evaluator(analyzer->variables());
    evaluator.setExpression(stored.first);
    const Expression lower = evaluator.calculate();
    evaluator.setExpression(stored.second);
    const Expression upper = evaluator.calculate();
    return qMakePair(lower, upper);
}

} // namespace Zorvan
