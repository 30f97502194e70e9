// SPDX-License-Identifier: MIT
#include "analyzer_p.h"

#include "trigonometry.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Zorvan {

namespace {

// Which arguments each step's value depends on, through the rows it reads.
QVector<quint64> dependencies(const AnalyzerPrivate::BlockPlan& plan)
{
    QVector<quint64> dependsOn(plan.steps.size(), ~quint64(0));
    if (plan.arguments.size() > 64)
        return dependsOn;
    QVector<quint64> ofRow(plan.rowCount, 0);
    for (int i = 0; i < plan.arguments.size(); ++i)
        ofRow[plan.arguments[i].first] = quint64(1) << i;
    for (int s = 0; s < plan.steps.size(); ++s) {
        const Eval::BlockStep& st = plan.steps[s];
        const unsigned reads = Eval::operationTraits[st.op].operands;
        quint64 deps = 0;
        if (reads & Eval::OperandA)
            deps |= ofRow[st.a];
        if (reads & Eval::OperandB)
            deps |= ofRow[st.b];
        if (reads & Eval::OperandC)
            deps |= ofRow[st.c];
        if (reads & Eval::OperandX)
            deps |= ofRow[st.x];
        ofRow[st.d] = deps;
        if (st.op == Eval::BlockStep::SinCos)
            ofRow[st.d2] = deps;
        dependsOn[s] = deps;
    }
    return dependsOn;
}

} // namespace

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
    gridCache.filled = false;
    split.valid = false;
    ++planSerial;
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
        // Functions with a row kernel run over whole rows; a call of anything but A computes
        // its argument into a row of its own first.
        const Eval::Trigonometry& trig = Eval::trigonometry();
        if (st.op == S::SinCos && st.sincos == trig.sinCos) {
            st.sinCosBlock = trig.sinCosBlock;
        } else if (traits.call && (st.block = Eval::rowKernel(st.fn)) && !traits.direct) {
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
    plan.dependsOn = dependencies(plan);
    plan.valid = true;
    blockPlan = plan;
    blockRows.assign(size_t(rows) * BlockPoints, 0.);
    constantWidth = 0;
    gridCache.filled = false;
    return true;
}

namespace {

// The number entries of the stack that take values: each with its array, and the entry list
// with null where an entry keeps its own value.
struct BoundEntries
{
    QVarLengthArray<std::pair<Cn*, const double*>, 8> bound;
    QVarLengthArray<const Cn*, 8> entries;

    BoundEntries(const QVector<Object*>& stack, const double* const* arguments, int argumentCount)
        : entries(qMin(argumentCount, int(stack.size())))
    {
        std::fill(entries.begin(), entries.end(), nullptr);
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
// that point only. keep(n, result, error) takes each outcome. blocks(first) may run the points
// from first on in blocks instead (true when it did): all of them when the program is ready
// for it, else those after a first point without an error.
template<typename Keep, typename Blocks>
void evaluatePoints(Analyzer& analyzer, const BoundEntries& bound, int count, bool* failed,
                    Keep keep, Blocks blocks)
{
    if (count > 1) {
        bound.set(0);
        if (blocks(0))
            return;
    }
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
        if (n == 0 && count > 1 && !error && blocks(1))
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
        [&](int first) {
            return d->runBlocks(*this, bound.entries.constData(), bound.entries.size(), arguments, first,
                                count, 0, &results, failed, formats);
        });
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
        [&](int first) {
            return components > 0
                && d->runBlocks(*this, bound.entries.constData(), bound.entries.size(), arguments,
                                first, count, components, results, failed, nullptr);
        });
}

namespace {

bool sameBits(const double* a, const double* b, size_t n)
{
    return std::memcmp(a, b, n * sizeof(double)) == 0;
}

// Whether the cache holds the steps' values for these values of the arguments it was made
// from and of the constants.
bool cacheMatches(const AnalyzerPrivate::GridCache& cache, const AnalyzerPrivate::BlockPlan& plan,
                  const double* const* arguments, int first, quint64 used, int points)
{
    if (cache.constants.size() != size_t(plan.constants.size()))
        return false;
    for (int c = 0; c < plan.constants.size(); ++c) {
        if (!sameBits(&cache.constants[size_t(c)], plan.constants[c].second, 1))
            return false;
    }
    for (int i = 0; i < plan.arguments.size(); ++i) {
        if (!(used >> i & 1))
            continue;
        const std::vector<double>& kept = cache.inputs[size_t(i)];
        if (kept.size() != size_t(points)
            || !sameBits(kept.data(), arguments[plan.arguments[i].second] + first, size_t(points)))
            return false;
    }
    return true;
}

void fillCache(AnalyzerPrivate::GridCache& cache, const AnalyzerPrivate::BlockPlan& plan,
               const double* const* arguments, int first, quint64 used, int points, quint64 steps)
{
    cache.inputs.assign(size_t(plan.arguments.size()), {});
    for (int i = 0; i < plan.arguments.size(); ++i) {
        if (used >> i & 1) {
            const double* values = arguments[plan.arguments[i].second] + first;
            cache.inputs[size_t(i)].assign(values, values + points);
        }
    }
    cache.constants.clear();
    for (const auto& c : plan.constants)
        cache.constants.push_back(*c.second);
    cache.generation = plan.generation;
    cache.points = points;
    cache.steps = steps;
    cache.filled = true;
}

// The steps that run block by block when the cache is filled in this call: the cached ones
// and those that vary along the call, in the program's order.
std::vector<Eval::BlockStep> merged(const AnalyzerPrivate::BlockPlan& plan, quint64 cached, quint64 uniform)
{
    std::vector<Eval::BlockStep> steps;
    for (int s = 0; s < plan.steps.size(); ++s) {
        if ((s < 64 && (cached >> s & 1)) || (plan.dependsOn[s] & ~uniform) != 0)
            steps.push_back(plan.steps[s]);
    }
    return steps;
}

} // namespace

// The points after the first in blocks, when the program allows it (see the private one).
bool Analyzer::runBlocks(const QVector<const Cn*>& boundEntries, const double* const* arguments,
                         int count, int components, double* const* results, bool* failed,
                         Cn::ValueFormat* formats)
{
    return d->runBlocks(*this, boundEntries.constData(), boundEntries.size(), arguments, 1, count,
                        components, results, failed, formats);
}

bool AnalyzerPrivate::blocksReady(Analyzer& q, const Cn* const* boundEntries, int boundCount, int components)
{
    bool compiled = q.isCorrect();
    if (components > 0)
        compiled = compiled && program.isValid() && program.isVector()
            && programRevision == variables->revision() && program.formatsMatch()
            && program.resultCount() >= components;
    else
        compiled = compiled && fastRevision != 0 && fastRevision == variables->revision()
            && (!checksFormats || program.realFormatsMatch());
    if (!compiled)
        return false;
    if (blockPlan.generation != programGeneration || blockPlan.bound.size() != boundCount
        || !std::equal(boundEntries, boundEntries + boundCount, blockPlan.bound.constBegin()))
        planBlocks(QVector<const Cn*>(boundEntries, boundEntries + boundCount));
    return blockPlan.valid && blockPlan.results.size() >= qMax(components, 1);
}

// Runs points first to count - 1 in blocks when the program allows it (see
// calculateLambdaBulk): a scalar program on its fast path when components is 0, else a vector
// program of at least that many components, compiled for the formats the stack has. Point 0
// is run here only when the program is compiled for the stack's current state, so that its
// one-point run would run the same program without an error.
bool AnalyzerPrivate::runBlocks(Analyzer& q, const Cn* const* boundEntries, int boundCount,
                                const double* const* arguments, int first, int count, int components,
                                double* const* results, bool* failed, Cn::ValueFormat* formats)
{
    AnalyzerPrivate& p = *this;
    const bool vector = components > 0;
    if (!blocksReady(q, boundEntries, boundCount, components))
        return false;
    const AnalyzerPrivate::BlockPlan& plan = p.blockPlan;
    const int outputs = vector ? components : 1;
    const int B = AnalyzerPrivate::BlockPoints;
    const int points = count - first;
    QVarLengthArray<double*, 64> rows(plan.rowCount);
    for (int r = 0; r < plan.rowCount; ++r)
        rows[r] = p.blockRows.data() + size_t(r) * B;
    // Up to 64 rows, the rows that hold one value along the call (the constants, the arguments
    // that keep one value, the steps computed once) are scalars, read in place; beyond, they
    // are repeated along the rows.
    const bool scalars = plan.rowCount <= 64;
    std::uint64_t scalarRows = 0;
    const int widest = qMin(B, points);
    if (scalars) {
        for (const auto& c : plan.constants) {
            rows[c.first] = const_cast<double*>(c.second);
            scalarRows |= std::uint64_t(1) << c.first;
        }
    } else {
        // The constants' rows keep their values from one call to the next; they are written
        // again when a value changed or a call reads further.
        const bool wider = widest > p.constantWidth;
        for (const auto& c : plan.constants) {
            double* row = rows[c.first];
            if (wider || !sameBits(row, c.second, 1)) {
                row[0] = *c.second;
                Eval::spread(row, wider ? widest : p.constantWidth);
            }
        }
        p.constantWidth = qMax(p.constantWidth, widest);
    }
    // The arguments that keep one value (the same bits) along this call: the y and z of a
    // grid's row.
    quint64 uniform = 0;
    if (plan.arguments.size() <= 64) {
        for (int i = 0; i < plan.arguments.size(); ++i) {
            if (Eval::sameBits(arguments[plan.arguments[i].second] + first, points)) {
                uniform |= quint64(1) << i;
                if (scalars)
                    scalarRows |= std::uint64_t(1) << plan.arguments[i].first;
            }
        }
    }
    // Each step is computed once for the call when its value depends on no argument that
    // varies along it; once for the grid when it depends on one varying argument alone (and
    // the call has a constant one), kept in the grid cache for the calls with the same values
    // of that argument; and block by block otherwise.
    const int stepCount = plan.steps.size();
    AnalyzerPrivate::StepSplit& split = p.split;
    if (!split.valid || split.generation != plan.generation || split.uniform != uniform) {
        split.once.clear();
        split.cached.clear();
        split.inBlocks.clear();
        split.cachedSet = 0;
        split.cachedArguments = 0;
        for (int s = 0; s < stepCount; ++s) {
            const quint64 deps = plan.dependsOn[s];
            if ((deps & ~uniform) == 0) {
                split.once.push_back(plan.steps[s]);
            } else if (uniform && stepCount <= 64 && (deps & uniform) == 0 && (deps & (deps - 1)) == 0) {
                split.cached.push_back(plan.steps[s]);
                split.cachedSet |= quint64(1) << s;
                split.cachedArguments |= deps;
            } else {
                split.inBlocks.push_back(plan.steps[s]);
            }
        }
        split.filling = merged(plan, split.cachedSet, uniform);
        split.generation = plan.generation;
        split.uniform = uniform;
        split.valid = true;
    }
    const std::vector<Eval::BlockStep>& once = split.once;
    const std::vector<Eval::BlockStep>& cached = split.cached;
    const quint64 cachedSet = split.cachedSet;
    const quint64 cachedArguments = split.cachedArguments;
    AnalyzerPrivate::GridCache& cache = p.gridCache;
    const bool cacheValid = !cached.empty() && cache.filled && cache.generation == plan.generation
        && cache.points == points && cache.steps == cachedSet
        && cacheMatches(cache, plan, arguments, first, cachedArguments, points);
    if (!cached.empty() && !cacheValid) {
        cache.filled = false;
        cache.slotOfRow.fill(-1, plan.rowCount);
        int kept = 0;
        for (const Eval::BlockStep& st : cached) {
            cache.slotOfRow[st.d] = kept++;
            if (st.op == Eval::BlockStep::SinCos)
                cache.slotOfRow[st.d2] = kept++;
        }
        cache.values.assign(size_t(kept) * size_t(points), 0.);
    }
    const std::vector<Eval::BlockStep>& inBlocks = !cached.empty() && !cacheValid ? split.filling : split.inBlocks;
    if (!once.empty()) {
        for (const auto& a : plan.arguments)
            rows[a.first] = const_cast<double*>(arguments[a.second] + first);
        if (scalars) {
            Eval::runBlock(once.data(), int(once.size()), rows.data(), 1, &scalarRows);
        } else {
            Eval::runBlock(once.data(), int(once.size()), rows.data(), 1);
            // Only the rows that a step in blocks or a result reads are repeated along the row.
            QVarLengthArray<bool, 64> needed(plan.rowCount);
            std::fill(needed.begin(), needed.end(), false);
            for (const Eval::BlockStep& st : inBlocks) {
                const unsigned reads = Eval::operationTraits[st.op].operands;
                needed[st.a] = needed[st.a] || (reads & Eval::OperandA);
                needed[st.b] = needed[st.b] || (reads & Eval::OperandB);
                needed[st.c] = needed[st.c] || (reads & Eval::OperandC);
                needed[st.x] = needed[st.x] || (reads & Eval::OperandX);
            }
            for (int i = 0; i < outputs; ++i)
                needed[plan.results[i]] = true;
            for (const Eval::BlockStep& st : once) {
                if (needed[st.d])
                    Eval::spread(rows[st.d], widest);
                if (st.op == Eval::BlockStep::SinCos && needed[st.d2])
                    Eval::spread(rows[st.d2], widest);
            }
        }
    }
    // A result that a step in blocks writes is written in place in the caller's array (the
    // first result of its row, where that array does not overlap an argument's).
    QVarLengthArray<bool, 8> inPlace(outputs);
    std::fill(inPlace.begin(), inPlace.end(), false);
    if (scalars) {
        std::uint64_t stepRows = 0;
        for (const Eval::BlockStep& st : inBlocks)
            stepRows |= std::uint64_t(1) << st.d | std::uint64_t(st.op == Eval::BlockStep::SinCos) << st.d2;
        for (int i = 0; i < outputs; ++i) {
            const int r = plan.results[i];
            bool free = (stepRows >> r & 1) && (cached.empty() || cache.slotOfRow[r] < 0);
            for (int j = 0; free && j < i; ++j)
                free = plan.results[j] != r;
            const auto at = reinterpret_cast<std::uintptr_t>(results[i] + first);
            const auto end = reinterpret_cast<std::uintptr_t>(results[i] + count);
            for (int e = 0; free && e < boundCount; ++e) {
                if (!boundEntries[e])
                    continue;
                const auto from = reinterpret_cast<std::uintptr_t>(arguments[e] + first);
                const auto to = reinterpret_cast<std::uintptr_t>(arguments[e] + count);
                free = end <= from || to <= at;
            }
            inPlace[i] = free;
            stepRows &= ~(std::uint64_t(free) << r);
        }
    }
    for (int start = first; start < count; start += B) {
        const int n = qMin(B, count - start);
        for (const auto& a : plan.arguments)
            rows[a.first] = const_cast<double*>(arguments[a.second] + start);
        for (int r = 0; !cached.empty() && r < plan.rowCount; ++r) {
            if (cache.slotOfRow[r] >= 0)
                rows[r] = cache.values.data() + size_t(cache.slotOfRow[r]) * size_t(points) + (start - first);
        }
        if (scalars) {
            for (int i = 0; i < outputs; ++i) {
                if (inPlace[i])
                    rows[plan.results[i]] = results[i] + start;
            }
            std::uint64_t scalar = scalarRows;
            Eval::runBlock(inBlocks.data(), int(inBlocks.size()), rows.data(), n, &scalar);
            for (int i = 0; i < outputs; ++i) {
                const double* row = rows[plan.results[i]];
                if (scalar >> plan.results[i] & 1)
                    std::fill(results[i] + start, results[i] + start + n, row[0]);
                else if (!inPlace[i])
                    std::copy(row, row + n, results[i] + start);
            }
        } else {
            Eval::runBlock(inBlocks.data(), int(inBlocks.size()), rows.data(), n);
            for (int i = 0; i < outputs; ++i) {
                const double* row = rows[plan.results[i]];
                std::copy(row, row + n, results[i] + start);
            }
        }
    }
    if (!cached.empty() && !cacheValid)
        fillCache(cache, plan, arguments, first, cachedArguments, points, cachedSet);
    if (failed)
        std::fill(failed + first, failed + count, false);
    // A compiled scalar has the program's format at every point.
    if (formats)
        std::fill(formats + first, formats + count, p.program.scalarFormat());
    // The entries and the result as the last point leaves them.
    for (int e = 0; e < boundCount; ++e) {
        if (boundEntries[e])
            const_cast<Cn*>(boundEntries[e])->setValue(arguments[e][count - 1]);
    }
    // A scalar's published result is that of the last point, as its run would leave it.
    if (vector)
        q.calculateLambda();
    else
        p.publishResult(results[0][count - 1]);
    return true;
}

void Analyzer::calculateLambdaGrid(const GridAxis* axes, int axisCount, double* results, bool* failed)
{
    if (!axes || axisCount <= 0)
        return;
    size_t rowCount = 1;
    for (int a = 0; a < axisCount; ++a) {
        if (axes[a].count <= 0 || !axes[a].values)
            return;
        if (a > 0)
            rowCount *= size_t(axes[a].count);
    }
    const int n0 = axes[0].count;
    const int entryCount = d->stack.size();
    // The arrays of a row: the first axis's values, and the value of each other axis repeated
    // (the first axis of an entry gives its arrays).
    QVarLengthArray<const double*, 8> arguments(entryCount);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    std::vector<double> held(size_t(axisCount - 1) * size_t(n0));
    QVarLengthArray<int, 8> heldOf(axisCount);
    bool distinct = true;
    for (int a = 0; a < axisCount; ++a) {
        heldOf[a] = -1;
        const int e = axes[a].entry;
        if (e < 0 || e >= entryCount)
            continue;
        if (arguments[e]) {
            distinct = false;
            continue;
        }
        arguments[e] = a == 0 ? axes[0].values : held.data() + size_t(a - 1) * size_t(n0);
        heldOf[a] = e;
    }
    const BoundEntries bound(d->stack, arguments.constData(), entryCount);
    QVarLengthArray<int, 8> index(axisCount);
    std::fill(index.begin(), index.end(), 0);
    for (size_t row = 0; row < rowCount; ++row) {
        // The entries at the row's first point, as a bulk call sets them before it runs in
        // blocks; then the rest of the grid in one run when the program allows it.
        for (int a = 0; a < axisCount; ++a) {
            if (heldOf[a] >= 0 && bound.entries[heldOf[a]])
                const_cast<Cn*>(bound.entries[heldOf[a]])->setValue(axes[a].values[a == 0 ? 0 : index[a]]);
        }
        if (distinct && d->blocksReady(*this, bound.entries.constData(), bound.entries.size(), 0)
            && d->runGrid(bound.entries.constData(), bound.entries.size(), axes, axisCount, row,
                          results, failed))
            return;
        for (int a = 1; a < axisCount; ++a) {
            double* values = held.data() + size_t(a - 1) * size_t(n0);
            std::fill(values, values + n0, axes[a].values[index[a]]);
        }
        calculateLambdaBulk(arguments.constData(), entryCount, n0, results + row * size_t(n0),
                            failed ? failed + row * size_t(n0) : nullptr);
        for (int a = 1; a < axisCount && ++index[a] == axes[a].count; ++a)
            index[a] = 0;
    }
}

// The grid of calculateLambdaGrid from row firstRow on, with the program ready to run in
// blocks (see blocksReady): the steps that depend on no axis once, those of one axis alone
// once over that axis's values (tables), those of held axes only once a row, the rest in
// blocks along the row, written in place into the results where they do not overlap an axis.
bool AnalyzerPrivate::runGrid(const Cn* const* boundEntries, int boundCount,
                              const Analyzer::GridAxis* axes, int axisCount, size_t firstRow,
                              double* results, bool* failed)
{
    using Eval::BlockStep;
    const BlockPlan& plan = blockPlan;
    const int stepCount = plan.steps.size();
    if (plan.rowCount > 64 || stepCount > 64 || plan.arguments.size() > 64 || axisCount > 64
        || plan.results.isEmpty())
        return false;
    // The axis of each argument, and the axes each step depends on.
    QVarLengthArray<int, 8> axisOfArgument(plan.arguments.size());
    for (int i = 0; i < plan.arguments.size(); ++i) {
        axisOfArgument[i] = -1;
        for (int a = 0; a < axisCount && axisOfArgument[i] < 0; ++a) {
            if (axes[a].entry == plan.arguments[i].second)
                axisOfArgument[i] = a;
        }
        if (axisOfArgument[i] < 0)
            return false;
    }
    enum Kind { Fixed, Table, PerRow, Inner };
    QVarLengthArray<Kind, 64> kind(stepCount);
    QVarLengthArray<int, 64> axisOfStep(stepCount);
    std::vector<BlockStep> fixed, perRow, inner;
    // Rows written by each step, and the table slot of each table row.
    auto writtenBy = [](const BlockStep& st) {
        const Eval::OperationTraits& traits = Eval::operationTraits[st.op];
        return std::uint64_t(1) << st.d | std::uint64_t(st.op == BlockStep::SinCos) << st.d2
            | std::uint64_t(st.block && traits.call && !traits.direct) << st.x;
    };
    QVarLengthArray<int, 64> slot(plan.rowCount);
    std::fill(slot.begin(), slot.end(), -1);
    QVarLengthArray<int, 64> tableAxis(plan.rowCount);
    size_t tableSize = 0;
    for (int s = 0; s < stepCount; ++s) {
        std::uint64_t on = 0;
        for (quint64 deps = plan.dependsOn[s]; deps; deps &= deps - 1)
            on |= std::uint64_t(1) << axisOfArgument[__builtin_ctzll(deps)];
        const BlockStep& st = plan.steps[s];
        if (!on) {
            kind[s] = Fixed;
            fixed.push_back(st);
        } else if (!(on & (on - 1))) {
            kind[s] = Table;
            axisOfStep[s] = __builtin_ctzll(on);
            for (std::uint64_t w = writtenBy(st); w; w &= w - 1) {
                const int r = __builtin_ctzll(w);
                slot[r] = int(tableSize);
                tableAxis[r] = axisOfStep[s];
                tableSize += size_t(axes[axisOfStep[s]].count);
            }
        } else if (!(on & 1)) {
            kind[s] = PerRow;
            perRow.push_back(st);
        } else {
            kind[s] = Inner;
            inner.push_back(st);
        }
    }
    if (gridTables.size() < tableSize)
        gridTables.resize(tableSize);
    const int B = BlockPoints;
    QVarLengthArray<double*, 64> rows(plan.rowCount);
    for (int r = 0; r < plan.rowCount; ++r)
        rows[r] = slot[r] >= 0 ? gridTables.data() + slot[r] : blockRows.data() + size_t(r) * B;
    std::uint64_t scalar = 0;
    for (const auto& c : plan.constants) {
        rows[c.first] = const_cast<double*>(c.second);
        scalar |= std::uint64_t(1) << c.first;
    }
    QVarLengthArray<int, 8> argumentRow(axisCount);
    std::fill(argumentRow.begin(), argumentRow.end(), -1);
    for (int i = 0; i < plan.arguments.size(); ++i)
        argumentRow[axisOfArgument[i]] = plan.arguments[i].first;
    Eval::runBlock(fixed.data(), int(fixed.size()), rows.data(), 1, &scalar);
    // The tables, axis by axis over its values; a table row found to hold one value stays a
    // scalar (its first place). They are kept for the next call with the same plan, the same
    // axes (entries, counts, and values where a table is made from them) and the same
    // constants, as a sampler of layers asks for one after the other.
    GridTables& kept = gridTablesKept;
    bool reuse = kept.valid && kept.planSerial == planSerial && kept.entries.size() == size_t(axisCount)
        && kept.constants.size() == size_t(plan.constants.size());
    for (int c = 0; reuse && c < plan.constants.size(); ++c)
        reuse = sameBits(&kept.constants[size_t(c)], plan.constants[c].second, 1);
    std::uint64_t tableRows = 0, scalarTables = 0;
    QVarLengthArray<std::vector<BlockStep>, 4> tableSteps(axisCount);
    for (int a = 0; a < axisCount; ++a) {
        for (int s = 0; s < stepCount; ++s) {
            if (kind[s] == Table && axisOfStep[s] == a) {
                tableSteps[a].push_back(plan.steps[s]);
                tableRows |= writtenBy(plan.steps[s]);
            }
        }
        reuse = reuse && kept.entries[size_t(a)] == axes[a].entry && kept.counts[size_t(a)] == axes[a].count
            && (tableSteps[a].empty()
                || sameBits(kept.values[size_t(a)].data(), axes[a].values, size_t(axes[a].count)));
    }
    if (reuse) {
        scalarTables = kept.scalarTables;
    } else {
        kept.valid = false;
        kept.entries.assign(size_t(axisCount), 0);
        kept.counts.assign(size_t(axisCount), 0);
        kept.values.assign(size_t(axisCount), {});
        for (int a = 0; a < axisCount; ++a) {
            kept.entries[size_t(a)] = axes[a].entry;
            kept.counts[size_t(a)] = axes[a].count;
            const std::vector<BlockStep>& steps = tableSteps[a];
            if (steps.empty())
                continue;
            kept.values[size_t(a)].assign(axes[a].values, axes[a].values + axes[a].count);
            if (argumentRow[a] >= 0)
                rows[argumentRow[a]] = const_cast<double*>(axes[a].values);
            std::uint64_t m = scalar;
            Eval::runBlock(steps.data(), int(steps.size()), rows.data(), axes[a].count, &m);
            std::uint64_t written = 0;
            for (const BlockStep& st : steps)
                written |= writtenBy(st);
            scalarTables |= m & written;
        }
        kept.constants.clear();
        for (const auto& c : plan.constants)
            kept.constants.push_back(*c.second);
        kept.scalarTables = scalarTables;
        kept.planSerial = planSerial;
        kept.valid = true;
    }
    // The result row is written in place when a step along the row writes it and the results
    // overlap no axis.
    const int resultRow = plan.results[0];
    const int n0 = axes[0].count;
    size_t rowCount = 1;
    for (int a = 1; a < axisCount; ++a)
        rowCount *= size_t(axes[a].count);
    bool inPlace = false;
    for (const BlockStep& st : inner)
        inPlace = inPlace || (writtenBy(st) >> resultRow & 1);
    const auto from = reinterpret_cast<std::uintptr_t>(results + firstRow * size_t(n0));
    const auto to = reinterpret_cast<std::uintptr_t>(results + rowCount * size_t(n0));
    for (int a = 0; inPlace && a < axisCount; ++a) {
        const auto at = reinterpret_cast<std::uintptr_t>(axes[a].values);
        inPlace = to <= at || reinterpret_cast<std::uintptr_t>(axes[a].values + axes[a].count) <= from;
    }
    QVarLengthArray<int, 8> index(axisCount);
    std::fill(index.begin(), index.end(), 0);
    size_t left = firstRow;
    for (int a = 1; a < axisCount; ++a) {
        index[a] = int(left % size_t(axes[a].count));
        left /= size_t(axes[a].count);
    }
    // The rows of held axes and their tables, per row.
    std::uint64_t heldRows = 0;
    for (int a = 1; a < axisCount; ++a) {
        if (argumentRow[a] >= 0)
            heldRows |= std::uint64_t(1) << argumentRow[a];
    }
    for (int r = 0; r < plan.rowCount; ++r) {
        if ((tableRows >> r & 1) && tableAxis[r] > 0)
            heldRows |= std::uint64_t(1) << r;
    }
    // Every row has the same scalar rows: those steps along it read as scalars are found once.
    // The rows that move with a row's indexes (a held axis's values and its tables) or along
    // it (the first axis's values and tables), with where they start.
    std::uint64_t rowScalar = scalar | heldRows | (scalarTables & tableRows);
    for (const BlockStep& st : perRow)
        Eval::scalarOperandsOf(st, &rowScalar);
    std::vector<unsigned char> innerScalars(inner.size());
    std::uint64_t innerScalar = rowScalar;
    for (size_t s = 0; s < inner.size(); ++s)
        innerScalars[s] = Eval::scalarOperandsOf(inner[s], &innerScalar);
    struct Moving
    {
        int row;
        int axis;
        const double* base;
    };
    QVarLengthArray<Moving, 16> held, along;
    for (int a = 0; a < axisCount; ++a) {
        if (argumentRow[a] >= 0)
            (a == 0 ? along : held).append({ argumentRow[a], a, axes[a].values });
    }
    for (std::uint64_t t = tableRows & ~scalarTables; t; t &= t - 1) {
        const int r = __builtin_ctzll(t);
        (tableAxis[r] == 0 ? along : held).append({ r, tableAxis[r], gridTables.data() + slot[r] });
    }
    for (std::uint64_t t = tableRows & scalarTables; t; t &= t - 1)
        rows[__builtin_ctzll(t)] = gridTables.data() + slot[__builtin_ctzll(t)];
    for (size_t row = firstRow; row < rowCount; ++row) {
        for (const Moving& h : held)
            rows[h.row] = const_cast<double*>(h.base + index[h.axis]);
        if (!perRow.empty()) {
            std::uint64_t once = scalar | heldRows | (scalarTables & tableRows);
            Eval::runBlock(perRow.data(), int(perRow.size()), rows.data(), 1, &once);
        }
        double* out = results + row * size_t(n0);
        for (int start = 0; start < n0; start += B) {
            const int n = qMin(B, n0 - start);
            for (const Moving& h : along)
                rows[h.row] = const_cast<double*>(h.base + start);
            if (inPlace)
                rows[resultRow] = out + start;
            Eval::runBlock(inner.data(), int(inner.size()), rows.data(), n, innerScalars.data());
            const double* value = rows[resultRow];
            if (innerScalar >> resultRow & 1)
                std::fill(out + start, out + start + n, value[0]);
            else if (!inPlace)
                std::copy(value, value + n, out + start);
        }
        for (int a = 1; a < axisCount && ++index[a] == axes[a].count; ++a)
            index[a] = 0;
    }
    if (failed)
        std::fill(failed + firstRow * size_t(n0), failed + rowCount * size_t(n0), false);
    // The entries and the result as the last point leaves them.
    for (int a = 0; a < axisCount; ++a) {
        const int e = axes[a].entry;
        if (e >= 0 && e < boundCount && boundEntries[e])
            const_cast<Cn*>(boundEntries[e])->setValue(axes[a].values[axes[a].count - 1]);
    }
    publishResult(results[rowCount * size_t(n0) - 1]);
    return true;
}

} // namespace Zorvan
