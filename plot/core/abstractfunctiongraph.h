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

    Analyzer* analyzer;
    QStringList errorList;
    QMap<QString, Cn*> argumentValues;
    QMap<QString, QPair<Expression, Expression>> intervalTable;

private:
    Q_DISABLE_COPY(AbstractFunctionGraph)

    int m_resolution;
    QString m_typeId;
    Expression m_expression;
    Variables* m_variables;
    QVector<Cn*> m_extraValues;
};

} // namespace Zorvan

#endif
