// SPDX-License-Identifier: MIT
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

/**
 * Types, simplifies, evaluates and derives one expression against a variable store.
 *
 * The analyzer holds a copy of its Expression (copies are cheap) and shares the store of
 * variables it reads and writes. The objects of the run stack stay the caller's and must outlive
 * their use. An analyzer is used from one thread at a time; analyzers that share no store may run
 * on different threads. Bad input never throws: an incorrect expression makes isCorrect() false
 * and errors() say why, and evaluating it gives an empty expression or NaN.
 */
class ZORVAN_EXPORT Analyzer
{
public:
    /// An analyzer with an empty expression and a store of its own.
    Analyzer();
    /// An analyzer that reads and writes `variables`, which stays the caller's: it is neither
    /// copied nor deleted and must outlive the analyzer. A null pointer gives a store of its own.
    explicit Analyzer(Variables* variables);
    /// An analyzer that shares `variables`; a null pointer gives a store of its own.
    explicit Analyzer(const QSharedPointer<Variables>& variables);
    ~Analyzer();

    /// Replaces the expression and types it; its parse errors and type errors become errors().
    void setExpression(const Expression& expression);
    /// The expression set last (simplify() replaces it).
    const Expression& expression() const;

    /// True when the expression parsed, typed, and nothing since reported an error.
    bool isCorrect() const;
    /// The messages of diagnostics(), in order.
    QStringList errors() const;
    /// The errors with the part of the expression's text each is about (see Diagnostic).
    Diagnostics diagnostics() const;
    /// Forgets the errors reported so far; an expression that did not parse or type stays
    /// not correct.
    void flushErrors();

    /// The store of variables; never null.
    QSharedPointer<Variables> variables() const;
    /// The expression's type, typed again when the store changed since; Error when not correct.
    ExpressionType type() const;

    /// Evaluates the expression; a declaration also stores its value in the variable store (a
    /// function as it is written). An empty expression, with errors(), when the expression is
    /// not correct or does not evaluate.
    Expression calculate();
    /// The same as calculate().
    Expression evaluate() { return calculate(); }

    /// Sets the values of the lambda's parameters, one object per parameter in order. The
    /// objects stay the caller's; calculateLambda() reads them in place, so a Cn changed with
    /// Cn::setValue() takes effect at the next call.
    void setStack(const QVector<Object*>& stack);
    /// The objects set with setStack().
    QVector<Object*> runStack() const;
    /// Evaluates the body of the lambda with the parameters read from the run stack. The result
    /// stays valid until the next call; a copy of it stays as it is. Where the evaluation fails
    /// the result is NaN and errors() say why.
    const Expression& calculateLambda();
    /**
     * Evaluates the lambda at `count` points in one call. Stack entry p that is a number takes
     * the values arguments[p][0 .. count) in turn (a null array, or fewer arrays than entries,
     * leaves an entry as it is); results[n] receives the real value of calculateLambda() at
     * point n, bit for bit, or NaN where that evaluation reported an error. failed[n], when
     * given, says whether it did; such an error is flushed when the analyzer had none before,
     * so that it costs that point only (as plotters treat a failing sample). formats[n], when
     * given, receives the number format of that real value (Real where the evaluation failed).
     * The number entries keep the last point's values. Every array is the caller's and holds
     * at least `count` values.
     */
    void calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                             double* results, bool* failed = nullptr,
                             Cn::ValueFormat* formats = nullptr);
    /// The same for a lambda whose value is a vector: results[i][n] receives the real value of
    /// component i of calculateLambda() at point n (as Expression::elementAt() and
    /// Expression::toReal() read it), for i below `components`; every component is NaN where
    /// the evaluation reported an error.
    void calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                             int components, double* const* results, bool* failed = nullptr);

    /// One axis of a grid: the stack entry that takes its values, and `count` values.
    struct GridAxis
    {
        /// The stack entry (as in setStack()) that takes the axis's values in turn.
        int entry;
        /// The axis's values, `count` of them; not owned, read during the call only.
        const double* values;
        /// How many values the axis has; the grid has the product of the axes' counts points.
        int count;
    };
    /**
     * Evaluates the lambda at every point of the grid the axes span, as calculateLambdaBulk
     * would row by row: along a row entry axes[0].entry takes the values of the first axis in
     * turn, and each other axis's entry holds one of its values. The value at the point of
     * indexes (i0, i1, i2, ...) goes to results[i0 + n0 * (i1 + n1 * (i2 + ...))], where nk is
     * axes[k].count, bit for bit the value calculateLambdaBulk gives there (NaN where the
     * evaluation failed, and failed[...] says so when given). Entries not on an axis keep
     * their values; two axes of one entry, or an entry that is not a number, leave the results
     * to calculateLambdaBulk's treatment of a row. The number entries keep the last point's
     * values. Terms of one axis alone are computed once for the grid and the terms constant
     * along a row once for the row.
     */
    void calculateLambdaGrid(const GridAxis* axes, int axisCount, double* results, bool* failed = nullptr);

    /// Bounds of the lambda over a box. Stack entry p that is a number ranges over box[p] for p
    /// below `argumentCount` and keeps its value otherwise; the result holds every value that
    /// calculateLambda() gives at a point of the box, with the flags set where the lambda may be
    /// undefined or discontinuous there. A lambda that is not correct, or whose value is not a
    /// number, gives Interval::anything().
    Interval calculateLambdaInterval(const Interval* box, int argumentCount);
    /// The same over `count` boxes: arguments[p][n] is the range of entry p in box n, and
    /// results[n] receives the bounds over box n.
    void calculateLambdaIntervalBulk(const Interval* const* arguments, int argumentCount,
                                     int count, Interval* results);

    /// Folds constants and applies algebraic identities, replacing the expression; a lambda
    /// keeps all its parameters and the comments are kept. Does nothing when not correct.
    void simplify();
    /// The expression as a function of its free variables (those the store does not define), in
    /// order of first appearance. A lambda, a declaration, an expression without free variables
    /// and an incorrect expression are returned as they are.
    Expression dependenciesToLambda() const;

    /// The simplified symbolic derivative by `var`, as a lambda over the same parameters (over
    /// `var` for a plain expression); an empty expression, with errors(), when it cannot be built.
    Expression derivative(const QString& var);
    /// The numeric derivative of the lambda by its first parameter at the point `values` (one
    /// Cn per parameter, which stay the caller's), by central differences; NaN when the lambda
    /// is not correct or does not evaluate there.
    double derivative(const QVector<Object*>& values);

    /// Stores `value` under `name` in the store of variables.
    void insertVariable(const QString& name, const Expression& value);

    /// The steps that tree-walking evaluation took on the calling thread so far, over every
    /// analyzer: a measure of work that grows with the cost of the formulas, read before and
    /// after a computation to bound what it may spend. Each thread counts its own steps.
    static qint64 stepsTaken();

private:
    bool runBlocks(const QVector<const Cn*>& boundEntries, const double* const* arguments, int count,
                   int components, double* const* results, bool* failed, Cn::ValueFormat* formats);
    Q_DISABLE_COPY(Analyzer)
    std::unique_ptr<AnalyzerPrivate> d;
    IntervalProgram* intervalProgram();
};

} // namespace Zorvan

#endif
