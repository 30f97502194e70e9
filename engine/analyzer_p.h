// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ANALYZER_P_H
#define ZORVAN_ANALYZER_P_H

#include "analyzer.h"
#include "ast.h"
#include "expressiontree.h"
#include "bulk.h"
#include "compiler.h"
#include "expression_p.h"
#include "interpreter.h"

#include <QPair>
#include <QVector>

#include <memory>
#include <vector>

namespace Zorvan {

// The state behind an Analyzer. Its work is spread over files along its seams: typing and the
// public calls (analyzer.cpp), the compiled program and its one-point run
// (analyzerrun.cpp), runs over blocks of points (analyzerblocks.cpp) and the reused result
// objects (analyzerresults.cpp).
class AnalyzerPrivate
{
public:
    QSharedPointer<Variables> variables;
    Expression expression;
    Diagnostics errors;
    bool valid = false; // parsed and typed; evaluation errors do not clear it
    ExpressionType type;
    quint64 typeRevision = 0;

    QVector<Object*> stack;
    Eval::Program program;
    // The store revision the program was compiled at; 0 (no store has it) when the expression
    // or the stack changed since.
    quint64 programRevision = 0;
    // The program's revision while the program is valid, gives a number and checks only real
    // formats, else 0: the one compare (with the format test, for a program that checks formats
    // at all) that lets calculateLambda take its fast path.
    quint64 fastRevision = 0;
    bool checksFormats = false;

    AnalyzerPrivate() { makeNumber(); }

    // The program as steps over blocks of points (see planBlocks), made again when the program
    // or the set of stack entries that take values changes.
    struct BlockPlan
    {
        bool valid = false;
        quint64 generation = 0;               // the program's (see programGeneration)
        QVector<Eval::BlockStep> steps;
        int scratchRows = 0;                  // rows the steps write
        QVector<QPair<int, int>> arguments;   // (row, stack entry)
        QVector<QPair<int, const double*>> constants; // (row, the value read in place)
        QVector<int> results;                 // the row of each result
        int rowCount = 0;
        QVector<const Cn*> bound;             // the entries that took values when made
        // Per step, the arguments (bits by index in `arguments`) its value depends on; all
        // bits set when there are more than 64 arguments.
        QVector<quint64> dependsOn;
    };
    BlockPlan blockPlan;
    // The values of the steps that depend on one argument only, kept from one bulk call to
    // the next one with the same values of that argument (the x of a grid's rows): valid for
    // the plan's generation, the point count, the set of steps, the arguments' values and the
    // constants' values they were computed from.
    struct GridCache
    {
        bool filled = false;
        quint64 generation = 0;
        int points = 0;
        quint64 steps = 0;                    // bits by step
        QVector<int> slotOfRow;               // plan row -> its values in `values`, or -1
        std::vector<std::vector<double>> inputs; // per plan argument: its values, or empty
        std::vector<double> constants;
        std::vector<double> values;
    };
    GridCache gridCache;
    // How the plan's steps split for a call (see runBlocks): once for the call, kept in the
    // grid cache (with the steps that run while it is filled), and block by block; kept for
    // the next call whose arguments keep one value in the same places.
    struct StepSplit
    {
        bool valid = false;
        quint64 generation = 0;
        quint64 uniform = 0;
        std::vector<Eval::BlockStep> once, cached, inBlocks, filling;
        quint64 cachedSet = 0;
        quint64 cachedArguments = 0;
    };
    StepSplit split;
    quint64 programGeneration = 0; // counts the compilations
    std::vector<double> blockRows;
    int constantWidth = 0; // how far the constants' rows of blockRows hold their values
    static const int BlockPoints = 256;

    bool planBlocks(const QVector<const Cn*>& bound);
    // Whether the program runs in blocks for these bound entries now (see runBlocks), with the
    // plan made for them; a vector program of at least `components` components when that is
    // above 0.
    bool blocksReady(Analyzer& q, const Cn* const* boundEntries, int boundCount, int components);
    bool runGrid(const Cn* const* boundEntries, int boundCount,
                 const Analyzer::GridAxis* axes, int axisCount, size_t firstRow, double* results,
                 bool* failed);
    // The tables of the terms of one axis alone, for runGrid, and what they were made from.
    std::vector<double> gridTables;
    struct GridTables
    {
        bool valid = false;
        quint64 planSerial = 0;
        std::vector<int> entries, counts;
        std::vector<std::vector<double>> values; // per axis, where tables are made from it
        std::vector<double> constants;
        std::uint64_t scalarTables = 0;
    };
    GridTables gridTablesKept;
    quint64 planSerial = 0; // counts the plans made
    bool runBlocks(Analyzer& q, const Cn* const* boundEntries, int boundCount, const double* const* arguments,
                   int first, int count, int components, double* const* results, bool* failed,
                   Cn::ValueFormat* formats);

    // The objects behind the results of calculateLambda, reused while no caller holds them.
    // The number result always exists.
    std::shared_ptr<Ast::Node> numberNode;
    Expression numberResult;
    std::shared_ptr<Ast::Node> vectorNode;
    std::vector<std::shared_ptr<Ast::Node>> components;
    Expression vectorResult;
    Expression otherResult;

    // The lambda in the form the bounds are computed from, made again when it is stale.
    std::shared_ptr<IntervalProgram> intervals;

    // Each message once.
    void addError(const Diagnostic& error)
    {
        for (const Diagnostic& e : errors) {
            if (e.message == error.message)
                return;
        }
        errors.append(error);
    }

    // The lambda's parameters and body; a plain expression is a body without parameters.
    const Ast::Node* body(QStringList* params) const
    {
        const Ast::Node* tree = treeOf(expression).get();
        if (tree && tree->kind == Ast::Kind::Lambda && !tree->children.isEmpty()) {
            *params = tree->bvars;
            return tree->children.first().get();
        }
        params->clear();
        return tree;
    }

    void retype();
    void prepareProgram(const void* const* handlers);

    bool mayReuse(const Expression& result, const std::shared_ptr<Ast::Node>& node) const
    {
        return result.d && result.d->ref.loadRelaxed() == 1 && node.use_count() == 2;
    }

    // Writes a number updated in place: its node and the copy in its expression that toReal()
    // reads.
    static void writeNumber(Ast::Node* node, Expression& number, double value, Cn::ValueFormat format)
    {
        node->value = value;
        node->format = format;
        Detail::ExpressionHead* head = number.d.data();
        head->number = value;
        head->format = format;
    }

    void setNumber(double value, Cn::ValueFormat format)
    {
        writeNumber(numberNode.get(), numberResult, value, format);
    }

    // Out of line, which keeps calculateLambda's frame small.
    Q_NEVER_INLINE const Expression& publishNumber(double value, Cn::ValueFormat format);

    void makeNumber();
    void vectorOf(int size);

    void setComponent(int i, double value, Cn::ValueFormat format);

    // Out of line, which keeps calculateLambda's frame small.
    Q_NEVER_INLINE const Expression& publishProgramVector();

    const Expression& publishValue(const Eval::Value& value);
    bool interpret(const QVector<double>* override, Eval::Value& out, Diagnostic* error);

    // Out of line, which keeps calculateLambda's frame small.
    Q_NEVER_INLINE const Expression& interpretLambda();

    Q_NEVER_INLINE bool prepareRun(const void* const* handlers);

    // The result of a compiled run. A reused number already has the program's format (set when
    // it was compiled, or by publishNumber), so only the values are written. Its tree is only
    // reachable through tree(), which marks it, or through a copy of the expression.
    const Expression& publishResult(double value)
    {
        const Detail::ExpressionHead* head = numberResult.d.data();
        if (Q_LIKELY(head->ref.loadRelaxed() == 1 && head->treeHandedOut.loadRelaxed() == 0)) {
            numberNode->value = value;
            numberResult.d->number = value;
            return numberResult;
        }
        return publishNumber(value, program.scalarFormat());
    }
};

} // namespace Zorvan

#endif
