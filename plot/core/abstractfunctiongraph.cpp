// SPDX-License-Identifier: MIT
#include "abstractfunctiongraph.h"

#include "backendregistry.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <limits>

namespace Zorvan {

namespace {

// About three seconds of the engine's tree walk; compiled formulas take a small part of a step
// per evaluation, so their plots are bounded by the evaluation count instead.
const qint64 DefaultUpdateWork = 100000000;
// Read by updates on worker threads (the studio's) while a host or a test may set it.
std::atomic<qint64> updateWork { DefaultUpdateWork };
// What stops the updates the thread runs (setUpdateStop).
thread_local const std::atomic<bool>* updateStop = nullptr;
// Evaluations an update may take beyond its plan: refining jumps and domain edges.
const qint64 EvaluationsPerPlanned = 16;
const qint64 EvaluationAllowance = 1 << 16;
// While the cost of an evaluation is unknown, this many are tried first.
const int ProbeEvaluations = 4;

const char* const IncompleteMessage = QT_TRANSLATE_NOOP(
    "QCoreApplication", "The plot is incomplete: drawing it took more work than one update may "
                        "take, and it stops where the work ran out");

} // namespace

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

qint64 AbstractFunctionGraph::updateWorkLimit()
{
    return updateWork.load(std::memory_order_relaxed);
}

void AbstractFunctionGraph::setUpdateWorkLimit(qint64 steps)
{
    updateWork.store(steps > 0 ? steps : DefaultUpdateWork, std::memory_order_relaxed);
}

void AbstractFunctionGraph::beginUpdate(qint64 plannedEvaluations)
{
    errorList.removeAll(QCoreApplication::tr(IncompleteMessage));
    m_incomplete = false;
    m_evaluations = 0;
    m_evaluationLimit = std::max<qint64>(0, plannedEvaluations) * EvaluationsPerPlanned + EvaluationAllowance;
    m_stepsAtStart = Analyzer::stepsTaken();
}

void AbstractFunctionGraph::setUpdateStop(const std::atomic<bool>* stop)
{
    updateStop = stop;
}

int AbstractFunctionGraph::affordable(int wanted)
{
    if (m_incomplete || wanted <= 0)
        return 0;
    if (updateStop && updateStop->load(std::memory_order_relaxed)) {
        m_incomplete = true;
        return 0;
    }
    const qint64 work = Analyzer::stepsTaken() - m_stepsAtStart + m_evaluations;
    qint64 allowed = std::min<qint64>(wanted, m_evaluationLimit - m_evaluations);
    if (m_evaluations == 0) {
        allowed = std::min<qint64>(allowed, ProbeEvaluations);
    } else {
        // The cost so far, rounded up, pays for the rest.
        const qint64 cost = (work + m_evaluations - 1) / m_evaluations;
        allowed = std::min<qint64>(allowed, (updateWorkLimit() - work) / std::max<qint64>(1, cost));
    }
    if (allowed <= 0) {
        m_incomplete = true;
        errorList.append(QCoreApplication::tr(IncompleteMessage));
        return 0;
    }
    return int(allowed);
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
