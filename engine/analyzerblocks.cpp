#include "analyzer_p.h"

#include "trigonometry.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace Zorvan {

// Turns the compiled program into steps over blocks of points, with one result row for a
// scalar and one per component for a vector. Straight programs only: a program with a jump,
// or one that reads a register before an instruction writes it, runs point by point. `bound`
// is the stack entries that take values.
bool AnalyzerPrivate::planBlocks(const QVector<const Cn*>& bound)
{
    using P = Eval::Program;
    using S = Eval::BlockStep;
    BlockPlan plan;
    plan.generation = programGeneration;
    plan.bound = bound;
    blockPlan = plan;
    const P::Instruction* in = program.code();
    if (in->code == P::Jump)
        in = in->target;
    const int limit = program.instructionCount();
    // Every location an instruction writes, for the check of reads before writes.
    QSet<const double*> writtenAnywhere;
    for (int i = 0; i < limit; ++i) {
        const P::Instruction& w = in[i];
        if (P::hasValue(w.code) && w.kind == P::Plain) {
            writtenAnywhere.insert(w.d);
            if (P::operation(w.code) == S::SinCos)
                writtenAnywhere.insert(w.d2);
        }
        if (!P::hasValue(w.code) || w.kind == P::Final)
            break;
    }
    QHash<const double*, int> rowOf; // written locations and read parameters and constants
    int rows = 0;
    bool ok = true;
    auto read = [&](const double* where) {
        auto found = rowOf.constFind(where);
        if (found != rowOf.constEnd())
            return found.value();
        if (writtenAnywhere.contains(where)) {
            ok = false;
            return 0;
        }
        const int row = rows++;
        rowOf.insert(where, row);
        for (int e = 0; e < bound.size(); ++e) {
            const char* cn = reinterpret_cast<const char*>(bound[e]);
            const char* at = reinterpret_cast<const char*>(where);
            if (bound[e] && at >= cn && at < cn + sizeof(Cn)) {
                plan.arguments.append({row, e});
                return row;
            }
        }
        plan.constants.append({row, where});
        return row;
    };
    int acc = -1;
    auto accumulator = [&]() {
        if (acc < 0)
            ok = false;
        return acc < 0 ? 0 : acc;
    };
    for (int i = 0; ok && i <= limit; ++i) {
        if (i == limit)
            return false;
        const P::Instruction& w = in[i];
        if (w.code == P::Stop) {
            plan.results = {read(w.a)};
            break;
        }
        if (w.code == P::StopA) {
            plan.results = {accumulator()};
            break;
        }
        if (w.code == P::StopVector) {
            for (int r = 0; r < program.resultCount(); ++r)
                plan.results.append(read(program.resultAddress(r)));
            break;
        }
        if (!P::hasValue(w.code))
            return false;
        // The operation of the code, with each operand a row: the accumulator's for the one
        // the code takes from there, else the row of the location it reads.
        S st;
        st.op = P::operation(w.code);
        const Eval::OperationTraits& traits = Eval::operationTraits[st.op];
        const Eval::OperandSource from = P::source(w.code);
        if (traits.operands & Eval::OperandX)
            st.x = accumulator();
        if (traits.operands & Eval::OperandA)
            st.a = from == Eval::FromA ? accumulator() : read(w.a);
        if (traits.operands & Eval::OperandB)
            st.b = from == Eval::FromB ? accumulator() : read(w.b);
        if (traits.operands & Eval::OperandC)
            st.c = from == Eval::FromC ? accumulator() : read(w.c);
        if (st.op == S::PowInt)
            st.n = w.n;
        else if (st.op == S::Call2)
            st.f2 = w.f2;
        else if (st.op == S::SinCos)
            st.sincos = w.sincos;
        else if (traits.call)
            st.fn = w.fn;
        if (!ok)
            return false;
        // The engine's sine and cosine run over whole rows; a call of anything but A computes
        // its argument into a row of its own first.
        const Eval::Trigonometry& trig = Eval::trigonometry();
        const Eval::UnaryFunction f = st.fn;
        if (st.op == S::SinCos && st.sincos == trig.sinCos) {
            st.sinCosBlock = trig.sinCosBlock;
        } else if (traits.call && (f == trig.sin || f == trig.cos)) {
            st.block = f == trig.sin ? trig.sinBlock : trig.cosBlock;
            if (!traits.direct)
                st.x = rows++;
        }
        // The value's own row; sincos writes the cosine (for CosSin the sine) to a second one.
        const bool twoRows = st.op == S::SinCos;
        st.d = rows++;
        if (twoRows)
            st.d2 = rows++;
        // The step writes the sine to d and the cosine to d2; the instruction's d holds the
        // cosine for CosSin, and the accumulator holds what its d holds.
        const bool cosineFirst = w.code == P::CosSin || w.code == P::CosSinA;
        const int first = cosineFirst ? st.d2 : st.d;
        const int second = cosineFirst ? st.d : st.d2;
        plan.steps.append(st);
        acc = first;
        if (w.kind == P::Final) {
            plan.results = {acc};
            break;
        }
        if (w.kind == P::Plain) {
            rowOf.insert(w.d, first);
            if (twoRows)
                rowOf.insert(w.d2, second);
        }
    }
    if (!ok || plan.results.isEmpty())
        return false;
    plan.rowCount = rows;
    plan.valid = true;
    blockPlan = plan;
    blockRows.assign(size_t(rows) * BlockPoints, 0.);
    return true;
}

namespace {

// The number entries of the stack that take values: each with its array, and the entry list
// with null where an entry keeps its own value.
struct BoundEntries
{
    QVarLengthArray<std::pair<Cn*, const double*>, 8> bound;
    QVector<const Cn*> entries;

    BoundEntries(const QVector<Object*>& stack, const double* const* arguments, int argumentCount)
        : entries(qMin(argumentCount, int(stack.size())), nullptr)
    {
        for (int p = 0; p < entries.size(); ++p) {
            Object* o = stack[p];
            if (arguments[p] && o && o->type() == Object::Value) {
                bound.append({ static_cast<Cn*>(o), arguments[p] });
                entries[p] = static_cast<Cn*>(o);
            }
        }
    }

    void set(int n) const
    {
        for (const auto& entry : bound)
            entry.first->setValue(entry.second[n]);
    }
};

// The points one by one from the first, each set in its bound entries and evaluated by
// calculateLambda(); an error is flushed when the analyzer had none before, so that it costs
// that point only. keep(n, result, error) takes each outcome; after a first point without an
// error, blocks() may run all the others (true when it did).
template<typename Keep, typename Blocks>
void evaluatePoints(Analyzer& analyzer, const BoundEntries& bound, int count, bool* failed,
                    Keep keep, Blocks blocks)
{
    for (int n = 0; n < count; ++n) {
        bound.set(n);
        const bool correct = analyzer.isCorrect();
        const Expression& result = analyzer.calculateLambda();
        const bool error = !analyzer.isCorrect();
        if (error && correct)
            analyzer.flushErrors();
        keep(n, result, error);
        if (failed)
            failed[n] = error;
        if (n == 0 && count > 1 && !error && blocks())
            break;
    }
}

} // namespace

void Analyzer::calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                                   double* results, bool* failed, Cn::ValueFormat* formats)
{
    const BoundEntries bound(d->stack, arguments, argumentCount);
    // After the first point, which compiles the program when needed, a compiled scalar
    // program that checks no other formats than those of real parameters (which the values
    // keep) runs the remaining points in blocks, where it reports no errors.
    evaluatePoints(*this, bound, count, failed,
        [&](int n, const Expression& result, bool error) {
            if (error) {
                results[n] = std::numeric_limits<double>::quiet_NaN();
                if (formats)
                    formats[n] = Cn::Real;
            } else {
                const Cn value = result.toReal();
                results[n] = value.value();
                if (formats)
                    formats[n] = value.format();
            }
        },
        [&] { return runBlocks(bound.entries, arguments, count, 0, &results, failed, formats); });
}

void Analyzer::calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                                   int components, double* const* results, bool* failed)
{
    const BoundEntries bound(d->stack, arguments, argumentCount);
    // As for a scalar, the rest in blocks when the program is a compiled vector without jumps.
    evaluatePoints(*this, bound, count, failed,
        [&](int n, const Expression& result, bool error) {
            for (int i = 0; i < components; ++i)
                results[i][n] = error ? std::numeric_limits<double>::quiet_NaN()
                                      : result.elementAt(i).toReal().value();
        },
        [&] {
            return components > 0
                && runBlocks(bound.entries, arguments, count, components, results, failed, nullptr);
        });
}

// Runs points 1 to count - 1 in blocks when the program allows it (see calculateLambdaBulk):
// a scalar program on its fast path when components is 0, else a vector program of at least
// that many components, compiled for the formats the stack has.
bool Analyzer::runBlocks(const QVector<const Cn*>& boundEntries, const double* const* arguments,
                         int count, int components, double* const* results, bool* failed,
                         Cn::ValueFormat* formats)
{
    AnalyzerPrivate& p = *d;
    const bool vector = components > 0;
    bool compiled = isCorrect();
    if (vector)
        compiled = compiled && p.program.isValid() && p.program.isVector()
            && p.programRevision == p.variables->revision() && p.program.formatsMatch()
            && p.program.resultCount() >= components;
    else
        compiled = compiled && p.fastRevision != 0 && p.fastRevision == p.variables->revision()
            && (!p.checksFormats || p.program.realFormatsMatch());
    if (!compiled)
        return false;
    if (p.blockPlan.generation != p.programGeneration || p.blockPlan.bound != boundEntries)
        p.planBlocks(boundEntries);
    if (!p.blockPlan.valid)
        return false;
    const AnalyzerPrivate::BlockPlan& plan = p.blockPlan;
    const int outputs = vector ? components : 1;
    if (plan.results.size() < outputs)
        return false;
    const int B = AnalyzerPrivate::BlockPoints;
    QVarLengthArray<double*, 64> rows(plan.rowCount);
    for (int r = 0; r < plan.rowCount; ++r)
        rows[r] = p.blockRows.data() + size_t(r) * B;
    for (const auto& c : plan.constants)
        std::fill(rows[c.first], rows[c.first] + B, *c.second);
    for (int start = 1; start < count; start += B) {
        const int n = qMin(B, count - start);
        for (const auto& a : plan.arguments)
            rows[a.first] = const_cast<double*>(arguments[a.second] + start);
        Eval::runBlock(plan.steps.constData(), plan.steps.size(), rows.data(), n);
        for (int i = 0; i < outputs; ++i) {
            const double* row = rows[plan.results[i]];
            std::copy(row, row + n, results[i] + start);
        }
    }
    if (failed)
        std::fill(failed + 1, failed + count, false);
    // A compiled scalar has the program's format at every point.
    if (formats)
        std::fill(formats + 1, formats + count, p.program.scalarFormat());
    // The entries and the result as the last point leaves them.
    for (int e = 0; e < boundEntries.size(); ++e) {
        if (boundEntries[e])
            const_cast<Cn*>(boundEntries[e])->setValue(arguments[e][count - 1]);
    }
    calculateLambda();
    return true;
}

} // namespace Zorvan
