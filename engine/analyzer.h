#ifndef ZORVAN_ANALYZER_H
#define ZORVAN_ANALYZER_H

#include <Zorvan/expression.h>
#include <Zorvan/expressiontype.h>
#include <Zorvan/interval.h>
#include <Zorvan/variables.h>

#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Zorvan {

class AnalyzerPrivate;
class IntervalProgram;

// Types, simplifies, evaluates and derives one expression against a variable store.
class ZORVAN_EXPORT Analyzer
{
public:
    Analyzer();
    explicit Analyzer(Variables* variables);
    explicit Analyzer(const QSharedPointer<Variables>& variables);
    ~Analyzer();

    void setExpression(const Expression& expression);
    const Expression& expression() const;

    bool isCorrect() const;
    // The messages of diagnostics(), in order.
    QStringList errors() const;
    // The errors with the part of the expression's text each is about (see Diagnostic).
    Diagnostics diagnostics() const;
    void flushErrors();

    QSharedPointer<Variables> variables() const;
    ExpressionType type() const;

    // Evaluates the expression; a declaration also stores its value in the variable store.
    Expression calculate();
    Expression evaluate() { return calculate(); }

    void setStack(const QVector<Object*>& stack);
    QVector<Object*> runStack() const;
    // Evaluates the body of the lambda with the parameters read from the run stack. The result
    // stays valid until the next call; a copy of it stays as it is.
    const Expression& calculateLambda();
    // Evaluates the lambda at count points in one call. Stack entry p that is a number takes
    // the values arguments[p][0 .. count) in turn (a null array, or fewer arrays than entries,
    // leaves an entry as it is); results[n] receives the real value of calculateLambda() at
    // point n, bit for bit, or NaN where that evaluation reported an error. failed[n], when
    // given, says whether it did; such an error is flushed when the analyzer had none before,
    // so that it costs that point only (as plotters treat a failing sample). formats[n], when
    // given, receives the number format of that real value (Real where the evaluation failed).
    // The number entries keep the last point's values.
    void calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                             double* results, bool* failed = nullptr,
                             Cn::ValueFormat* formats = nullptr);
    // The same for a lambda whose value is a vector: results[i][n] receives the real value of
    // component i of calculateLambda() at point n (as elementAt(i).toReal() reads it), for i
    // below components; every component is NaN where the evaluation reported an error.
    void calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                             int components, double* const* results, bool* failed = nullptr);

    // Bounds of the lambda over boxes (interval.cpp). Stack entry p that is a number ranges over
    // box[p] for p below argumentCount and keeps its value otherwise; the result holds every
    // value that calculateLambda() gives at a point of the box, with the flags set where the
    // lambda may be undefined or discontinuous there. A lambda that is not correct, or whose
    // value is not a number, gives Interval::anything().
    Interval calculateLambdaInterval(const Interval* box, int argumentCount);
    // The same over count boxes: arguments[p][n] is the range of entry p in box n.
    void calculateLambdaIntervalBulk(const Interval* const* arguments, int argumentCount,
                                     int count, Interval* results);

    void simplify();
    Expression dependenciesToLambda() const;

    // Symbolic derivative: a lambda over the same parameters.
    Expression derivative(const QString& var);
    // Numeric derivative of the lambda by its first parameter at the stack's point.
    double derivative(const QVector<Object*>& values);

    void insertVariable(const QString& name, const Expression& value);

private:
    bool runBlocks(const QVector<const Cn*>& boundEntries, const double* const* arguments, int count,
                   int components, double* const* results, bool* failed, Cn::ValueFormat* formats);
    Q_DISABLE_COPY(Analyzer)
    std::unique_ptr<AnalyzerPrivate> d;
    // The lambda in the form the bounds are computed from, made again when it is stale.
    std::shared_ptr<IntervalProgram> m_intervals;
    IntervalProgram* intervalProgram();
};

} // namespace Zorvan

#endif
