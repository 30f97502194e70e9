// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ABSTRACTFUNCTIONGRAPH_H
#define ZORVAN_ABSTRACTFUNCTIONGRAPH_H

#include "abstractmappinggraph.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QMap>
#include <QPair>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <atomic>

namespace Zorvan {

// A backend: one formula, the analyzer that evaluates it, one value object per bound variable,
// the sampling resolution, its own error messages and optional argument intervals.
// Concrete backends derive from one of the families (plane curve, space curve, surface).
class ZORVANPLOT_INTERNAL_EXPORT AbstractFunctionGraph : public AbstractMappingGraph
{
public:
    AbstractFunctionGraph(const Expression& e, const QSharedPointer<Variables>& v);
    ~AbstractFunctionGraph() override;

    Dimension spaceDimension() const override;

    virtual bool setInterval(const QString& argument, double min, double max);
    virtual bool setInterval(const QString& argument, const Expression& min, const Expression& max);
    virtual QStringList parameters() const = 0;

    const Expression& expression() const { return m_expression; }
    Variables* variables() const { return m_variables; }
    QString typeId() const { return m_typeId; }
    void setTypeId(const QString& id) { m_typeId = id; }

    int resolution() const { return m_resolution; }
    void setResolution(int resolution) { m_resolution = resolution; }

    Cn* argumentValue(const QString& name) const { return argumentValues.value(name); }

    QStringList errors() const;
    bool isCorrect() const;
    // Adds the message that the last update ran out of memory, or takes it away.
    void setOutOfMemory(bool outOfMemory);

    // The work one update may take, in the engine's evaluation steps (each evaluation counts
    // one step more): far more than any ordinary plot needs, and a few seconds at most.
    static qint64 updateWorkLimit();
    // For tests; a limit of 0 or below restores the default.
    static void setUpdateWorkLimit(qint64 steps);
    // Whether the last update stopped at its budget, with what it had drawn by then.
    bool isIncomplete() const { return m_incomplete; }
    // Updates that the calling thread runs stop at their next evaluation once *stop is true, as
    // at their budget but without its message (whoever stopped them knows why); null, the
    // default of every thread, stops none. A host that samples on workers ends work it no
    // longer wants this way.
    static void setUpdateStop(const std::atomic<bool>* stop);

    QPair<double, double> interval(const QString& argument) const;
    QPair<Expression, Expression> interval(const QString& argument, bool evaluate) const;
    bool hasIntervals() const { return !intervalTable.isEmpty(); }
    void clearIntervals() { intervalTable.clear(); }

protected:
    // The formula at the arguments' current values. An evaluation that fails (at this sample
    // only, such as "recursion too deep") sets *failed and leaves no error behind, so that it
    // breaks the curve at one sample instead of stopping every later update.
    const Expression& calculateSample(bool* failed = nullptr);
    // The real value of calculateSample(); NaN when the evaluation failed.
    double sampleValue();

    // The budget of one update. An update starts it with the evaluations it plans (its samples;
    // refining may take a number of times more), asks affordable() before each evaluation or bulk
    // call and reports spent() after it. At the budget affordable() answers 0: the update stops
    // there and keeps what it has, and errors() says that the plot is incomplete until the next
    // update starts its budget.
    void beginUpdate(qint64 plannedEvaluations);
    // How many of `wanted` evaluations the rest of the budget allows: as many as the formula's
    // cost so far lets the remaining work pay for (a few while that cost is unknown), 0 once
    // spent.
    int affordable(int wanted);
    void spent(int evaluations) { m_evaluations += evaluations; }
    // For backends that show geometry computed elsewhere: the formula expression() answers,
    // which this backend neither analyses nor evaluates.
    void setShownExpression(const Expression& e) { m_expression = e; }

    Analyzer* analyzer;
    QStringList errorList;
    QMap<QString, Cn*> argumentValues;
    QMap<QString, QPair<Expression, Expression>> intervalTable;

private:
    Q_DISABLE_COPY(AbstractFunctionGraph)

    int m_resolution;
    qint64 m_evaluations = 0;
    qint64 m_evaluationLimit = 0;
    qint64 m_stepsAtStart = 0;
    bool m_incomplete = false;
    QString m_typeId;
    Expression m_expression;
    Variables* m_variables;
    QVector<Cn*> m_extraValues;
};

} // namespace Zorvan

#endif
