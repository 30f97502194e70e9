// SPDX-License-Identifier: MIT
#include "functioncartesian.h"

#include "backendregistry.h"
#include "parametercurve.h"
#include "planecurve.h"

#include <QCoreApplication>
#include <QVarLengthArray>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif
#include <atomic>
#include <chrono>
#include <limits>

using namespace Zorvan;

namespace {

// Within this distance the stored range is taken as the requested one.
const double RangeTolerance = 1e-7;
// A change between two samples is visible when it is more than this share of the window's
// extent along the values (a few pixels at any ordinary size); see isJumpCandidate.
const double VisibleShare = 1.0 / 200;
const double GrowthFactor = 4;
// A candidate is a jump when halving the step this many times leaves at least half its height.
const int RefinementSteps = 5;
// A candidate that passes is halved this many times more, and must still keep half its height.
const int ConfirmationSteps = 25;
// Samples whose room is reserved up front, at most: 512 MB of points.
const int ReserveLimit = 1 << 25;
// The most points that one sample adds: the narrowed sides of a jump and the sample itself.
const int MostPointsOfASample = 3;
// Halvings of the step that find the edge of the domain: to 1/4096 of a step.
const int EdgeSteps = 12;
// The most halvings that one bulk call of a bisection covers: 31 midpoints.
const int MostHalvingsInBulk = 5;
// A bulk call costs about as much as a few one-point evaluations beyond its points, and a
// one-point evaluation some 25 ns more than a point of a bulk call. The paths of a bisection
// (two or three points a halving) pay off below about 5 ns a point, its trees (six points a
// halving) below about 1.5 ns.
const double MostPathCost = 5e-9;
const double MostTreeCost = 1.5e-9;

std::atomic<int> halvingMode{int(CurveHalving::ByCost)};

QPointF swapped(const QPointF& p)
{
    return QPointF(p.y(), p.x());
}

} // namespace

const BackendInfo FunctionY::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Plane Curve F(y)"),
    "newfunction", Space2D, CartesianCoordinates,
    {QStringLiteral("x")}, &functionType<1>,
    {QStringLiteral("x"), QStringLiteral("x*x"), QStringLiteral("x+4")},
};

const BackendInfo FunctionX::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Plane Curve F(x)"),
    "newfunction", Space2D, CartesianCoordinates,
    {QStringLiteral("y")}, &functionType<1>,
    {QStringLiteral("y"), QStringLiteral("y*y"), QStringLiteral("y+4")},
};

namespace {

const bool functionYRegistered = registerBackend<FunctionY, PlaneCurve>();
const bool functionXRegistered = registerBackend<FunctionX, PlaneCurve>();

} // namespace

FunctionCartesian::FunctionCartesian(const Expression& e, const QSharedPointer<Variables>& v,
                                     const QString& parameter)
    : AbstractPlaneCurve(e, v)
    , m_parameter(parameter)
    , m_argument(argumentValue(parameter))
{
}

// The symbolic derivative, built when a slope is first asked for: drawing the curve never needs
// it. One that cannot be built is empty, and its errors stay out of the curve's: the slope then
// falls back to the engine's numeric derivative.
const Expression& FunctionCartesian::derivative()
{
    if (!m_derivativeTried && analyzer->isCorrect()) {
        m_derivativeTried = true;
        Analyzer deriver(analyzer->variables());
        deriver.setExpression(analyzer->expression());
        m_derivative = deriver.derivative(m_parameter);
        if (!deriver.isCorrect() || !m_derivative.isCorrect())
            m_derivative = Expression();
    }
    return m_derivative;
}

FunctionCartesian::~FunctionCartesian() = default;

// The evaluated interval of the parameter when the curve has intervals, else the viewport's
// horizontal extent.
QPair<double, double> FunctionCartesian::range(const QRectF& viewport) const
{
    if (hasIntervals())
        return interval(m_parameter);
    return qMakePair(viewport.left(), viewport.right());
}

void FunctionCartesian::update(const QRectF& viewport)
{
    const QPair<double, double> bounds = range(viewport);
    if (!points.isEmpty() && std::fabs(points.first().x() - bounds.first) < RangeTolerance
        && std::fabs(points.last().x() - bounds.second) < RangeTolerance && !isIncomplete())
        return;
    sampleInterval(bounds.first, bounds.second, std::fabs(viewport.height()));
}

double FunctionCartesian::valueAt(double t, Cn::ValueFormat* format)
{
    m_argument->setValue(t);
    bool failed = false;
    const Cn value = calculateSample(&failed).toReal();
    if (format)
        *format = failed ? Cn::Real : value.format();
    return failed ? std::numeric_limits<double>::quiet_NaN() : value.value();
}

namespace {

// Writes to ts up to `wanted` of the positions min + k step for k = k.. samples - 1, then max
// itself for k = samples, each only where it lies beyond the last one written (`last`), and
// returns their count; k and last move on past them. The common case, where every position
// lies beyond the one before, is filled in a pass that vectorises (and checked in another where
// the step is too small to be sure of it); any other goes one position at a time.
// ts[j] = min + (k + j) step for j below count.
void positionsBaseline(double* ts, int count, int k, double min, double step)
{
    for (int j = 0; j < count; ++j)
        ts[j] = min + double(k + j) * step;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same loop, vectorised four to a register.
__attribute__((target("avx2"))) void positionsAvx2(double* ts, int count, int k, double min,
                                                   double step)
{
    for (int j = 0; j < count; ++j)
        ts[j] = min + double(k + j) * step;
}
#endif

void positions(double* ts, int count, int k, double min, double step)
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (avx2 && curveVectorPasses()) {
        positionsAvx2(ts, count, k, min, step);
        return;
    }
#endif
    positionsBaseline(ts, count, k, min, step);
}

int fillSteps(double* ts, int wanted, int& k, int samples, double min, double max, double step,
              double& last)
{
    const int count = std::min(wanted, samples - k);
    positions(ts, count, k, min, step);
    // The rounding of a product and a sum of magnitudes up to three times the larger bound
    // moves a position by less than 2^-51 of that bound, far less than the step here: the
    // positions increase, and the check is left to the steps too small to be sure of.
    bool increasing = step > 1e-14 * std::max(std::fabs(min), std::fabs(max));
    if (!increasing) {
        increasing = count == 0 || ts[0] > last;
        for (int j = 1; j < count; ++j)
            increasing &= ts[j] > ts[j - 1];
    }
    int filled = 0;
    if (increasing) {
        filled = count;
        k += count;
        if (count > 0)
            last = ts[count - 1];
    }
    for (; filled < wanted && k <= samples; ++k) {
        const double t = k == samples ? max : min + k * step;
        if (t > last)
            ts[filled++] = last = t;
    }
    return filled;
}

} // namespace

// Samples min, min + step, ... through max itself, in resolution steps, at the positions the
// doubles allow (in a window far from zero several steps may round to one position, which is
// sampled once). Straight runs fold into one segment. The line breaks at every jump: where a
// value that is not real changes visibly, or where a real one changes visibly and much more
// than before and halving the step five times leaves at least half of the change. Where a
// sample is defined and its neighbour is not (NaN or infinite), the edge of the domain is found
// by bisection and the curve ends there. The samples are evaluated in bulk calls over chunks of
// t values (the same values and formats as one by one); refining evaluates one point at a time.
// The update stops at its budget, keeping what it has.
void FunctionCartesian::sampleInterval(double min, double max, double valueSpan)
{
    jumps.clear();
    const int samples = resolution();
    beginUpdate(qint64(qMax(samples, 0)) + 1);
    const int entry = samples > 0 && m_argument && analyzer->isCorrect()
        ? int(analyzer->runStack().indexOf(m_argument))
        : -1;
    m_entry = entry;
    const double step = (max - min) / samples;
    if (entry < 0 || !(min < max) || !std::isfinite(step) || !std::isfinite(min)) {
        points.clear();
        return;
    }
    // Room for every sample up front (up to a bound that any resolution the tools take stays
    // under): a list that grows is copied at each step, the old list and the new held at once.
    // The points of the last update stay in it as room for the new ones (each written before
    // it is read), so that the list is only zeroed where it grows.
    points.reserve(int(std::min<qint64>(qint64(samples) + 1, ReserveLimit)));

    m_sampler = Sampler();
    m_sampler.span = std::isfinite(valueSpan) && valueSpan > 0 ? valueSpan : max - min;
    m_sampler.visible = VisibleShare * m_sampler.span;
    const int chunk = qMax(1, curveBulkPoints());
    m_ts.resize(size_t(chunk));
    m_values.resize(size_t(chunk));
    m_formats.resize(size_t(chunk));
    m_kindBits.resize(2 * (size_t(chunk) / 64 + 2));
    QVarLengthArray<const double*, 8> arguments(entry + 1);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    arguments[entry] = m_ts.data();
    int k = 0;
    int n = 0; // the points in use; within a chunk the list holds room for its samples after them
    double last = -std::numeric_limits<double>::infinity();
    // Whether chooseHalving has been called, or need not be in this update.
    bool chosen = (m_updateCount++ & 15) != 0;
    while (k <= samples) {
        const int wanted = affordable(chunk);
        if (wanted == 0)
            break;
        clearUpperHalves();
        int filled = fillSteps(m_ts.data(), wanted, k, samples, min, max, step, last);
        if (filled == 0)
            break;
        const qint64 stepsBefore = Analyzer::stepsTaken();
        // The cost a point of the first chunk of some size (the first is a probe of a few
        // points), from the clock, which answers in some 20 ns: in every 16th update, the
        // others choose as the last one did.
        const bool timed = !chosen && (filled >= 64 || k > samples);
        chosen = chosen || timed;
        std::chrono::steady_clock::time_point start;
        if (timed)
            start = std::chrono::steady_clock::now();
        analyzer->calculateLambdaBulk(arguments.data(), entry + 1, filled, m_values.data(), nullptr,
                                      m_formats.data());
        const bool compiled = Analyzer::stepsTaken() == stepsBefore;
        if (timed) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            chooseHalving(took.count() / filled, compiled);
        } else if (!compiled) {
            chooseHalving(0, false);
        }
        spent(filled);
        // Room for the chunk's samples and for the points one more sample may add.
        if (points.size() < n + filled + MostPointsOfASample)
            points.resize(n + filled + MostPointsOfASample);
        takeChunk(filled, n);
    }
    points.resize(n);
    m_out = nullptr;
}

namespace {

// A change between two real samples is a candidate for a jump when it is visible and either
// grows to more than GrowthFactor times the change before (any visible change after a flat
// piece, or where there is none before) or turns back after it by more than it.
inline bool isJumpCandidate(double before, double change, double visible)
{
    const double size = std::fabs(change);
    if (!(size > visible))
        return false;
    if (std::isnan(before) || size > GrowthFactor * std::fabs(before))
        return true;
    return ((before > 0 && change < 0) || (before < 0 && change > 0)) && size > std::fabs(before);
}

inline bool isFinite(double v)
{
    return std::fabs(v) <= std::numeric_limits<double>::max();
}

} // namespace

namespace {

// The tests of the first pass over a chunk (see takeChunk), for the sample at t, v with the two
// before it: the tests that the sampler makes one sample at a time, on the assumption that the
// sample before was taken in the common way (its change is the one before, no jump before it).
// Ordinary: defined after a defined sample and no candidate for a jump. Plain: ordinary, and
// turning away from the segment before by more than 1e-7 rad (the fast half of sameDirection,
// with its margin; t increases, so both segments point to the right), so that it adds a point.
// The tests may leave out a sample that is ordinary or plain, never take one that is not: a
// finite change stands for a defined sample before (a change of two finite values that
// overflows only sends the sample to the one-sample test), and changes of opposite signs for
// a turn back (a zero change or a zero change before counts as turning as well).
const double Largest = std::numeric_limits<double>::max();
const double TurnBound = 1.0000000000000033e-7 * (1 + 1e-6); // sameDirection's upper bound
const double StraightBound = 1.0000000000000033e-7 * (1 - 1e-6); // and its lower one
const double SmallestDot = 1e-290;

struct Kind
{
    bool ordinary, plain;
};

inline Kind kindOf(double t, double t1, double t2, double v, double v1, double v2, bool real,
                   double visible)
{
    const double change = v - v1, before = v1 - v2;
    const double size = std::fabs(change), sizeBefore = std::fabs(before);
    const bool defined = (std::fabs(v) <= Largest) && (size <= Largest);
    const bool visibleChange = size > visible;
    const bool grows = (before != before) || (size > GrowthFactor * sizeBefore);
    const bool turnsBack = (std::signbit(before) != std::signbit(change)) && (size > sizeBefore);
    const bool candidate = visibleChange && (real ? grows || turnsBack : v != v1);
    const double ux = t1 - t2, wx = t - t1;
    const double dot = ux * wx + before * change;
    const double cross = std::fabs(ux * change - before * wx);
    const bool turns = (dot > SmallestDot) && (std::max(dot, cross) < HUGE_VAL)
        && (cross > dot * TurnBound);
    const bool ordinary = defined && !candidate;
    return Kind{ordinary, ordinary && turns};
}

// Whether p surely continues the direction from `from` to `last` (the fast half of
// sameDirection: where it says no, sameDirection may still say yes).
inline bool surelyStraight(double fromX, double fromY, double lastX, double lastY, double x,
                           double y)
{
    const double ux = lastX - fromX, uy = lastY - fromY, wx = x - lastX, wy = y - lastY;
    const double dot = ux * wx + uy * wy;
    const double cross = std::fabs(ux * wy - uy * wx);
    return (ux > 0) && (wx > 0) && (dot > SmallestDot) && (dot < HUGE_VAL) && (cross < HUGE_VAL)
        && (cross < dot * StraightBound);
}

// The bit sets of a chunk's ordinary and plain samples, one bit per sample.
struct Kinds
{
    quint64* ordinary;
    quint64* plain;
};

inline bool bit(const quint64* bits, int i)
{
    return (bits[i >> 6] >> (i & 63)) & 1;
}

// Sets the bits of the samples from `from` to filled - 1 (from >= 2).
void classifyFrom(const double* ts, const double* vs, const Cn::ValueFormat* formats, int from,
                  int filled, double visible, Kinds kinds, QPointF* staged)
{
    for (int i = from; i < filled; ++i) {
        staged[i] = QPointF(ts[i], vs[i]);
        const Kind k = kindOf(ts[i], ts[i - 1], ts[i - 2], vs[i], vs[i - 1], vs[i - 2],
                              formats[i] == Cn::Real, visible);
        kinds.ordinary[i >> 6] |= quint64(k.ordinary) << (i & 63);
        kinds.plain[i >> 6] |= quint64(k.plain) << (i & 63);
    }
}

// The first sample from i on (before end) that is not ordinary or not surely straight after the
// point `from` and the sample before it.
int straightRunEndFrom(const double* ts, const double* vs, const quint64* ordinary, int i,
                       int end, QPointF from)
{
    for (; i < end; ++i)
        if (!bit(ordinary, i)
            || !surelyStraight(from.x(), from.y(), ts[i - 1], vs[i - 1], ts[i], vs[i]))
            return i;
    return end;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZORVAN_CURVE_AVX2 1
#endif

#if defined(ZORVAN_CURVE_AVX2)
// kindOf four samples at a time, in the same IEEE operations.
__attribute__((target("avx2"))) void classifyAvx2(const double* ts, const double* vs,
                                                  const Cn::ValueFormat* formats, int filled,
                                                  double visible, Kinds kinds, QPointF* staged)
{
    static_assert(sizeof(Cn::ValueFormat) == 4, "formats are read four at a time as ints");
    // Samples 2 and 3 one by one; then groups of four that start at multiples of four, so that
    // each group's bits lie in one word.
    for (int i = 0; i < std::min(filled, 2); ++i)
        staged[i] = QPointF(ts[i], vs[i]);
    classifyFrom(ts, vs, formats, 2, std::min(filled, 4), visible, kinds, staged);
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
    const __m256d largest = _mm256_set1_pd(Largest);
    const __m256d infinity = _mm256_set1_pd(HUGE_VAL), vis = _mm256_set1_pd(visible);
    const __m256d growth = _mm256_set1_pd(GrowthFactor), bound = _mm256_set1_pd(TurnBound);
    const __m256d smallest = _mm256_set1_pd(SmallestDot);
    const __m128i real = _mm_set1_epi32(Cn::Real);
    quint64 ordinaryWord = 0, plainWord = 0;
    int i = 4;
    for (; i + 4 <= filled; i += 4) {
        const __m256d t = _mm256_loadu_pd(ts + i), t1 = _mm256_loadu_pd(ts + i - 1),
                      t2 = _mm256_loadu_pd(ts + i - 2);
        const __m256d v = _mm256_loadu_pd(vs + i), v1 = _mm256_loadu_pd(vs + i - 1),
                      v2 = _mm256_loadu_pd(vs + i - 2);
        // The points (t, v), two to a register.
        const __m256d low = _mm256_unpacklo_pd(t, v), high = _mm256_unpackhi_pd(t, v);
        double* const out = reinterpret_cast<double*>(staged + i);
        _mm256_storeu_pd(out, _mm256_permute2f128_pd(low, high, 0x20));
        _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(low, high, 0x31));
        const __m256d change = _mm256_sub_pd(v, v1), before = _mm256_sub_pd(v1, v2);
        const __m256d size = _mm256_and_pd(change, absMask);
        const __m256d sizeBefore = _mm256_and_pd(before, absMask);
        const __m256d defined = _mm256_and_pd(
            _mm256_cmp_pd(_mm256_and_pd(v, absMask), largest, _CMP_LE_OQ),
            _mm256_cmp_pd(size, largest, _CMP_LE_OQ));
        const __m256d visibleChange = _mm256_cmp_pd(size, vis, _CMP_GT_OQ);
        const __m256d grows = _mm256_or_pd(
            _mm256_cmp_pd(before, before, _CMP_UNORD_Q),
            _mm256_cmp_pd(size, _mm256_mul_pd(growth, sizeBefore), _CMP_GT_OQ));
        // Only the sign bits of the tests below are read (blend and movemask read no more), so
        // the sign of before xor change stands for their opposite signs.
        const __m256d opposite = _mm256_xor_pd(before, change);
        const __m256d turnsBack = _mm256_and_pd(opposite, _mm256_cmp_pd(size, sizeBefore, _CMP_GT_OQ));
        const __m128i format = _mm_loadu_si128(reinterpret_cast<const __m128i*>(formats + i));
        const __m256d isReal = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(format, real)));
        const __m256d differs = _mm256_cmp_pd(v, v1, _CMP_NEQ_UQ);
        const __m256d candidate = _mm256_and_pd(
            visibleChange, _mm256_blendv_pd(differs, _mm256_or_pd(grows, turnsBack), isReal));
        const __m256d ux = _mm256_sub_pd(t1, t2), wx = _mm256_sub_pd(t, t1);
        const __m256d dot = _mm256_add_pd(_mm256_mul_pd(ux, wx), _mm256_mul_pd(before, change));
        const __m256d cross = _mm256_and_pd(
            _mm256_sub_pd(_mm256_mul_pd(ux, change), _mm256_mul_pd(before, wx)), absMask);
        // vmaxpd gives its second operand where either is NaN: a NaN cross fails, a NaN dot
        // fails its own test.
        const __m256d turns = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(dot, smallest, _CMP_GT_OQ),
                          _mm256_cmp_pd(_mm256_max_pd(dot, cross), infinity, _CMP_LT_OQ)),
            _mm256_cmp_pd(cross, _mm256_mul_pd(dot, bound), _CMP_GT_OQ));
        const __m256d ordinary = _mm256_andnot_pd(candidate, defined);
        const __m256d plain = _mm256_and_pd(ordinary, turns);
        ordinaryWord |= quint64(unsigned(_mm256_movemask_pd(ordinary))) << (i & 63);
        plainWord |= quint64(unsigned(_mm256_movemask_pd(plain))) << (i & 63);
        if ((i & 63) == 60) {
            kinds.ordinary[i >> 6] |= ordinaryWord;
            kinds.plain[i >> 6] |= plainWord;
            ordinaryWord = plainWord = 0;
        }
    }
    if (i > 4 && ((i - 4) & 63) != 60) {
        kinds.ordinary[(i - 4) >> 6] |= ordinaryWord;
        kinds.plain[(i - 4) >> 6] |= plainWord;
    }
    // Left dirty, the upper halves of the vector registers slow down every SSE instruction
    // after this (and the compiler leaves them so here).
    _mm256_zeroupper();
    classifyFrom(ts, vs, formats, std::max(i, 4), filled, visible, kinds, staged);
}

// kindOf eight samples at a time, in the same IEEE operations, the tests into mask registers.
__attribute__((target("avx512f,avx512vl,avx512dq"))) void classifyAvx512(
    const double* ts, const double* vs, const Cn::ValueFormat* formats, int filled, double visible,
    Kinds kinds, QPointF* staged)
{
    static_assert(sizeof(Cn::ValueFormat) == 4, "formats are read eight at a time as ints");
    // Samples 2 .. 7 one by one; then groups of eight that start at multiples of eight, so that
    // each group's bits lie in one word.
    for (int i = 0; i < std::min(filled, 2); ++i)
        staged[i] = QPointF(ts[i], vs[i]);
    classifyFrom(ts, vs, formats, 2, std::min(filled, 8), visible, kinds, staged);
    const __m512d absMask = _mm512_castsi512_pd(_mm512_set1_epi64(0x7fffffffffffffffll));
    const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    const __m512d largest = _mm512_set1_pd(Largest);
    const __m512d infinity = _mm512_set1_pd(HUGE_VAL), vis = _mm512_set1_pd(visible);
    const __m512d growth = _mm512_set1_pd(GrowthFactor), bound = _mm512_set1_pd(TurnBound);
    const __m512d smallest = _mm512_set1_pd(SmallestDot);
    const __m256i real = _mm256_set1_epi32(Cn::Real);
    const __m512i lowPoints = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0);
    const __m512i highPoints = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
    int i = 8;
    for (; i + 8 <= filled; i += 8) {
        const __m512d t = _mm512_loadu_pd(ts + i), t1 = _mm512_loadu_pd(ts + i - 1),
                      t2 = _mm512_loadu_pd(ts + i - 2);
        const __m512d v = _mm512_loadu_pd(vs + i), v1 = _mm512_loadu_pd(vs + i - 1),
                      v2 = _mm512_loadu_pd(vs + i - 2);
        // The points (t, v), four to a register.
        double* const out = reinterpret_cast<double*>(staged + i);
        _mm512_storeu_pd(out, _mm512_permutex2var_pd(t, lowPoints, v));
        _mm512_storeu_pd(out + 8, _mm512_permutex2var_pd(t, highPoints, v));
        const __m512d change = _mm512_sub_pd(v, v1), before = _mm512_sub_pd(v1, v2);
        const __m512d size = _mm512_and_pd(change, absMask);
        const __m512d sizeBefore = _mm512_and_pd(before, absMask);
        const __mmask8 defined = _mm512_cmp_pd_mask(_mm512_and_pd(v, absMask), largest, _CMP_LE_OQ)
            & _mm512_cmp_pd_mask(size, largest, _CMP_LE_OQ);
        const __mmask8 visibleChange = _mm512_cmp_pd_mask(size, vis, _CMP_GT_OQ);
        const __mmask8 grows = _mm512_cmp_pd_mask(before, before, _CMP_UNORD_Q)
            | _mm512_cmp_pd_mask(size, _mm512_mul_pd(growth, sizeBefore), _CMP_GT_OQ);
        const __mmask8 opposite = _mm512_test_epi64_mask(
            _mm512_xor_si512(_mm512_castpd_si512(before), _mm512_castpd_si512(change)), signBit);
        const __mmask8 turnsBack = opposite & _mm512_cmp_pd_mask(size, sizeBefore, _CMP_GT_OQ);
        const __m256i format = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(formats + i));
        const __mmask8 isReal = _mm256_cmpeq_epi32_mask(format, real);
        const __mmask8 differs = _mm512_cmp_pd_mask(v, v1, _CMP_NEQ_UQ);
        const __mmask8 candidate =
            visibleChange & ((isReal & (grows | turnsBack)) | (~isReal & differs));
        const __m512d ux = _mm512_sub_pd(t1, t2), wx = _mm512_sub_pd(t, t1);
        const __m512d dot = _mm512_add_pd(_mm512_mul_pd(ux, wx), _mm512_mul_pd(before, change));
        const __m512d cross = _mm512_and_pd(
            _mm512_sub_pd(_mm512_mul_pd(ux, change), _mm512_mul_pd(before, wx)), absMask);
        // Where dot and cross pass their other tests neither is NaN, and the larger of them is
        // below infinity when both are.
        const __mmask8 turns = _mm512_cmp_pd_mask(dot, smallest, _CMP_GT_OQ)
            & _mm512_cmp_pd_mask(dot, infinity, _CMP_LT_OQ)
            & _mm512_cmp_pd_mask(cross, infinity, _CMP_LT_OQ)
            & _mm512_cmp_pd_mask(cross, _mm512_mul_pd(dot, bound), _CMP_GT_OQ);
        const __mmask8 ordinary = defined & ~candidate;
        const __mmask8 plain = ordinary & turns;
        kinds.ordinary[i >> 6] |= quint64(ordinary) << (i & 63);
        kinds.plain[i >> 6] |= quint64(plain) << (i & 63);
    }
    _mm256_zeroupper();
    classifyFrom(ts, vs, formats, std::max(i, 8), filled, visible, kinds, staged);
}

// straightRunEndFrom four samples at a time.
__attribute__((target("avx2"))) int straightRunEndAvx2(const double* ts, const double* vs,
                                                       const quint64* ordinary, int i, int end,
                                                       QPointF from)
{
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
    const __m256d zero = _mm256_setzero_pd(), infinity = _mm256_set1_pd(HUGE_VAL);
    const __m256d bound = _mm256_set1_pd(StraightBound), smallest = _mm256_set1_pd(SmallestDot);
    const __m256d fromX = _mm256_set1_pd(from.x()), fromY = _mm256_set1_pd(from.y());
    for (; i + 4 <= end; i += 4) {
        const __m256d t = _mm256_loadu_pd(ts + i), t1 = _mm256_loadu_pd(ts + i - 1);
        const __m256d v = _mm256_loadu_pd(vs + i), v1 = _mm256_loadu_pd(vs + i - 1);
        const __m256d ux = _mm256_sub_pd(t1, fromX), uy = _mm256_sub_pd(v1, fromY);
        const __m256d wx = _mm256_sub_pd(t, t1), wy = _mm256_sub_pd(v, v1);
        const __m256d dot = _mm256_add_pd(_mm256_mul_pd(ux, wx), _mm256_mul_pd(uy, wy));
        const __m256d cross = _mm256_and_pd(
            _mm256_sub_pd(_mm256_mul_pd(ux, wy), _mm256_mul_pd(uy, wx)), absMask);
        const __m256d straight = _mm256_and_pd(
            _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(ux, zero, _CMP_GT_OQ), _mm256_cmp_pd(wx, zero, _CMP_GT_OQ)),
                          _mm256_and_pd(_mm256_cmp_pd(dot, smallest, _CMP_GT_OQ), _mm256_cmp_pd(dot, infinity, _CMP_LT_OQ))),
            _mm256_and_pd(_mm256_cmp_pd(cross, infinity, _CMP_LT_OQ),
                          _mm256_cmp_pd(cross, _mm256_mul_pd(dot, bound), _CMP_LT_OQ)));
        // The four ordinary bits of i .. i + 3, which may straddle two words.
        const quint64 low = ordinary[i >> 6] >> (i & 63);
        const quint64 bits = (i & 63) > 60 ? low | (ordinary[(i >> 6) + 1] << (64 - (i & 63))) : low;
        const unsigned both = unsigned(_mm256_movemask_pd(straight)) & unsigned(bits) & 15u;
        if (both != 15u)
            return i + __builtin_ctz(~both);
    }
    return straightRunEndFrom(ts, vs, ordinary, i, end, from);
}
#endif

struct Passes
{
    void (*classify)(const double*, const double*, const Cn::ValueFormat*, int, double, Kinds,
                     QPointF*);
    int (*straightRunEnd)(const double*, const double*, const quint64*, int, int, QPointF);
};

void classifyBaseline(const double* ts, const double* vs, const Cn::ValueFormat* formats,
                      int filled, double visible, Kinds kinds, QPointF* staged)
{
    for (int i = 0; i < std::min(filled, 2); ++i)
        staged[i] = QPointF(ts[i], vs[i]);
    classifyFrom(ts, vs, formats, 2, filled, visible, kinds, staged);
}

// The passes the processor runs best, chosen once (pointers set from __builtin_cpu_supports,
// not multi-versioned functions, which sanitizer run-times do not survive).
Passes choosePasses()
{
#if defined(ZORVAN_CURVE_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
        && __builtin_cpu_supports("avx512dq"))
        return Passes{classifyAvx512, straightRunEndAvx2};
    if (__builtin_cpu_supports("avx2"))
        return Passes{classifyAvx2, straightRunEndAvx2};
#endif
    return Passes{classifyBaseline, straightRunEndFrom};
}

// The widest passes short of those chosen: AVX2 where the processor has AVX-512 as well.
Passes narrowerPasses()
{
    const Passes chosen = choosePasses();
#if defined(ZORVAN_CURVE_AVX2)
    if (chosen.classify == classifyAvx512)
        return Passes{classifyAvx2, straightRunEndAvx2};
#endif
    return chosen;
}

std::atomic<bool> widestPasses{true};

const Passes& passes()
{
    static const Passes chosen = choosePasses();
    static const Passes narrower = narrowerPasses();
    static const Passes baseline{classifyBaseline, straightRunEndFrom};
    if (!curveVectorPasses())
        return baseline;
    return widestPasses.load(std::memory_order_relaxed) ? chosen : narrower;
}

// The first index from i on (up to end) whose bit is clear.
inline int runEnd(const quint64* bits, int i, int end)
{
    while (i < end) {
        const quint64 rest = ~bits[i >> 6] >> (i & 63);
        if (rest != 0)
            return std::min(end, i + __builtin_ctzll(rest));
        i = (i | 63) + 1;
    }
    return end;
}

} // namespace

// The `filled` samples of a chunk, appended to the n points of the list, which has room for
// them and for the points one more sample may add. A first pass classifies every sample (see
// kindOf), on the assumption that the sample before it was taken in the common way: defined
// after a defined one and no candidate for a jump. Where that holds, a run of plain samples
// after a point that was appended is copied straight into the list, and a run of ordinary
// samples that surely continue the last segment is folded into its last point at once. Every
// other sample is taken one at a time: the common one folded or appended right here, the
// sampler's state and the last two points held in locals; the rest by takeSample.
void FunctionCartesian::takeChunk(int filled, int& n)
{
    Sampler& s = m_sampler;
    const double* const ts = m_ts.data();
    const double* const values = m_values.data();
    const Cn::ValueFormat* const formats = m_formats.data();
    const size_t words = size_t(filled + 63) / 64 + 1;
    std::fill(m_kindBits.begin(), m_kindBits.begin() + 2 * words, quint64(0));
    const Kinds kinds{m_kindBits.data(), m_kindBits.data() + words};
    const Passes& pass = passes();
    QPointF* p = points.data();
    // Every sample's point, staged where it lands when each adds one.
    const int base = n;
    pass.classify(ts, values, formats, filled, s.visible, kinds, p + base);

    const double visible = s.visible;
    bool started = s.started, jumpedBefore = s.jumpedBefore;
    double lastT = s.last.t, lastV = s.last.v, lastChange = s.change;
    // The last two points, p[n - 2] and p[n - 1], where there are as many.
    QPointF before, last;
    if (n >= 1)
        last = p[n - 1];
    if (n >= 2)
        before = p[n - 2];
    // Whether the sample before i was taken in the common way (the bits hold from i on), and
    // whether it was appended (the last two points are the two samples before i).
    bool common = false, appended = false;
    int i = 0;
    while (i < filled) {
        if (common && appended && bit(kinds.plain, i)) {
            const int end = runEnd(kinds.plain, i, filled);
            // Elsewhere than staged, copied from the samples (special ones may have written
            // over the staged points since).
            if (n != base + i) {
                QPointF* out = p + n;
                for (int k = i; k < end; ++k)
                    out[k - i] = QPointF(ts[k], values[k]);
            }
            n += end - i;
            before = QPointF(ts[end - 2], values[end - 2]);
            last = QPointF(ts[end - 1], values[end - 1]);
            lastT = ts[end - 1];
            lastV = values[end - 1];
            lastChange = lastV - values[end - 2];
            i = end;
            continue;
        }
        if (common && n >= 2 && bit(kinds.ordinary, i)) {
            const int end = pass.straightRunEnd(ts, values, kinds.ordinary, i, filled, before);
            if (end > i) {
                last = p[n - 1] = QPointF(ts[end - 1], values[end - 1]);
                lastT = ts[end - 1];
                lastV = values[end - 1];
                lastChange = lastV - values[end - 2];
                appended = false;
                i = end;
                continue;
            }
        }
        const double t = ts[i], v = values[i];
        const Cn::ValueFormat format = formats[i];
        if (started && isFinite(v) && isFinite(lastV)) {
            const double change = v - lastV;
            // Whole numbers and other formats step where their value changes visibly.
            const bool ordinary = format != Cn::Real
                ? !(v != lastV && !jumpedBefore && std::fabs(change) > visible)
                : !isJumpCandidate(lastChange, change, visible);
            if (ordinary) {
                const QPointF point(t, v);
                appended = !(n >= 2 && continues(before, last, point));
                if (appended) {
                    p[n++] = point;
                    before = last;
                } else {
                    p[n - 1] = point;
                }
                last = point;
                jumpedBefore = false;
                lastT = t;
                lastV = v;
                lastChange = change;
                common = true;
                ++i;
                continue;
            }
        }
        s.started = started;
        s.jumpedBefore = jumpedBefore;
        s.last = Sample{lastT, lastV};
        s.change = lastChange;
        m_out = p;
        m_count = n;
        takeSample(t, v, format);
        clearUpperHalves();
        n = m_count;
        if (points.size() < n + (filled - i - 1) + MostPointsOfASample) {
            points.resize(n + (filled - i - 1) + MostPointsOfASample);
            p = points.data();
        }
        started = s.started;
        jumpedBefore = s.jumpedBefore;
        lastT = s.last.t;
        lastV = s.last.v;
        lastChange = s.change;
        if (n >= 1)
            last = p[n - 1];
        if (n >= 2)
            before = p[n - 2];
        common = false;
        ++i;
    }
    s.started = started;
    s.jumpedBefore = jumpedBefore;
    s.last = Sample{lastT, lastV};
    s.change = lastChange;
}

// One sample of sampleInterval, in increasing t.
void FunctionCartesian::takeSample(double t, double v, Cn::ValueFormat format)
{
    Sampler& s = m_sampler;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const Sample sample{t, v};
    if (!s.started) {
        s.started = true;
        s.last = sample;
        s.change = NaN;
        addPoint(QPointF(t, v));
        return;
    }
    const Sample last = s.last;
    s.last = sample;
    const bool definedBefore = std::isfinite(last.v);
    const bool defined = std::isfinite(v);
    if (definedBefore != defined) {
        // The curve ends (or starts) at the edge of its domain; an infinite value stands apart.
        const Sample edge = definedBefore ? domainEdge(last, sample) : domainEdge(sample, last);
        if (definedBefore) {
            if (edge.t != last.t)
                addPoint(QPointF(edge.t, edge.v));
            if (std::isinf(v))
                addPointAfterJump(QPointF(t, v));
            else
                addPoint(QPointF(t, v));
        } else {
            if (std::isinf(last.v))
                addPointAfterJump(QPointF(edge.t, edge.v));
            else
                addPoint(QPointF(edge.t, edge.v));
            if (edge.t != t)
                addPoint(QPointF(t, v));
        }
        s.change = NaN;
        s.jumpedBefore = false;
        return;
    }
    if (!defined) {
        addPoint(QPointF(t, v));
        return;
    }

    const double change = v - last.v;
    if (format != Cn::Real) {
        // Whole numbers and other formats step where their value changes.
        if (v != last.v && !s.jumpedBefore && std::fabs(change) > s.visible) {
            addPointAfterJump(QPointF(t, v));
            s.jumpedBefore = true;
            s.change = NaN;
            return;
        }
        s.jumpedBefore = false;
        addPoint(QPointF(t, v));
        s.change = change;
        return;
    }
    s.jumpedBefore = false;
    if (isJumpCandidate(s.change, change, s.visible)) {
        Sample left = last, right = sample;
        if (refineJump(&left, &right)) {
            addPoint(QPointF(left.t, left.v));
            addPointAfterJump(QPointF(right.t, right.v));
            if (right.t != t)
                addPoint(QPointF(t, v));
            s.change = NaN;
            return;
        }
    }
    addPoint(QPointF(t, v));
    s.change = change;
}

// How this update's bisections evaluate, from the cost of a point in bulk (in seconds). An
// interpreted formula counts its steps against the budget: its bisections evaluate each
// midpoint they need, no more.
void FunctionCartesian::chooseHalving(double pointCost, bool compiled)
{
    const auto mode = CurveHalving(halvingMode.load(std::memory_order_relaxed));
    const bool bulk = compiled && mode != CurveHalving::OneByOne;
    const bool always = mode == CurveHalving::InBulk;
    m_pathHalving = bulk && (always || pointCost < MostPathCost);
    m_treeHalving = bulk && (always || pointCost < MostTreeCost);
}

// Halves [a, b] up to `steps` times, each time replacing a by the midpoint m where
// replacesA(a, b, m) holds and b otherwise, and stops before a midpoint that is a or b (two
// neighbouring doubles); returns the halvings made. Where chooseHalving allows, the midpoints
// are evaluated ahead in bulk calls, each computed as halving computes it, and the choices are
// made on those values: the same midpoints, values and choices. A first call takes the paths of
// every halving towards a, towards b and towards `guess` (where the caller has one, else NaN),
// as far as `steps`; from the first choice off all of them, each call takes the whole binary
// tree of the next MostHalvingsInBulk halvings, or one midpoint where trees do not pay.
template <typename ReplacesA>
int FunctionCartesian::halve(Sample& a, Sample& b, int steps, double guess, ReplacesA replacesA)
{
    int done = 0;
    const auto oneByOne = [&] {
        for (; done < steps; ++done) {
            const double tm = (b.t - a.t) * 0.5 + a.t;
            if (tm == a.t || tm == b.t)
                break;
            const Sample m{tm, valueAt(tm)};
            if (replacesA(a, b, m))
                a = m;
            else
                b = m;
        }
        return done;
    };
    if (!m_pathHalving && !m_treeHalving)
        return oneByOne();
    QVarLengthArray<const double*, 8> arguments(m_entry + 1);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    const auto evaluate = [&](const double* ts, int count, double* values) {
        arguments[m_entry] = ts;
        analyzer->calculateLambdaBulk(arguments.data(), m_entry + 1, count, values);
        clearUpperHalves();
    };

    if (!m_pathHalving)
        return halveInTrees(a, b, done, steps, replacesA);
    // The paths: at level i of path p, the midpoint pathTs[p * levels + i] and whether the
    // choice towards the path's target replaces a.
    const int MostPaths = 3, MostLevels = 32;
    double pathTs[MostPaths * MostLevels], pathValues[MostPaths * MostLevels];
    bool towardsB[MostPaths * MostLevels];
    const int paths = std::isfinite(guess) ? 3 : 2;
    const int levels = std::min(steps, MostLevels);
    // Level by level, the paths side by side (their chains of dependent operations overlap).
    const bool increasing = b.t > a.t;
    double targets[MostPaths] = {a.t, b.t, guess}, ats[MostPaths], bts[MostPaths];
    for (int p = 0; p < MostPaths; ++p) {
        ats[p] = a.t;
        bts[p] = b.t;
    }
    // Every path is built (a missing guess as NaN, which heads for a) and only the first
    // `paths` evaluated: a fixed count keeps the chains side by side.
    for (int i = 0; i < levels; ++i) {
        for (int p = 0; p < MostPaths; ++p) {
            const double tm = (bts[p] - ats[p]) * 0.5 + ats[p];
            pathTs[p * levels + i] = tm;
            // The half on b's side holds the target: a moves to the midpoint.
            const bool toB = increasing ? targets[p] > tm : targets[p] < tm;
            towardsB[p * levels + i] = toB;
            ats[p] = toB ? tm : ats[p];
            bts[p] = toB ? bts[p] : tm;
        }
    }
    if (levels > 0)
        evaluate(pathTs, levels * paths, pathValues);
    // The paths whose choices so far were the ones made.
    bool on[MostPaths] = {true, true, true};
    for (; done < levels; ++done) {
        int p = 0;
        while (p < paths && !on[p])
            ++p;
        if (p == paths)
            break;
        const double tm = pathTs[p * levels + done];
        if (tm == a.t || tm == b.t)
            return done;
        const Sample m{tm, pathValues[p * levels + done]};
        const bool toB = replacesA(a, b, m);
        if (toB)
            a = m;
        else
            b = m;
        for (int q = p; q < paths; ++q)
            on[q] = on[q] && towardsB[q * levels + done] == toB;
    }
    if (!m_treeHalving)
        return oneByOne();
    return halveInTrees(a, b, done, steps, replacesA);
}

// halve's binary trees, from `done` halvings to `steps`.
template <typename ReplacesA>
int FunctionCartesian::halveInTrees(Sample& a, Sample& b, int done, int steps, ReplacesA replacesA)
{
    QVarLengthArray<const double*, 8> arguments(m_entry + 1);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    const int MostNodes = (1 << MostHalvingsInBulk) - 1;
    // Node j holds the ends of the pair after the choices on the way to it, and their midpoint;
    // its children are 2j + 1 (a replaced) and 2j + 2 (b replaced).
    double at[MostNodes], bt[MostNodes], ts[MostNodes], values[MostNodes];
    while (done < steps) {
        const int depth = std::min(MostHalvingsInBulk, steps - done);
        const int nodes = (1 << depth) - 1;
        at[0] = a.t;
        bt[0] = b.t;
        for (int j = 0; j < nodes; ++j) {
            const double tm = (bt[j] - at[j]) * 0.5 + at[j];
            ts[j] = tm;
            if (2 * j + 2 < nodes) {
                at[2 * j + 1] = tm;
                bt[2 * j + 1] = bt[j];
                at[2 * j + 2] = at[j];
                bt[2 * j + 2] = tm;
            }
        }
        arguments[m_entry] = ts;
        analyzer->calculateLambdaBulk(arguments.data(), m_entry + 1, nodes, values);
        clearUpperHalves();
        int j = 0;
        for (int level = 0; level < depth; ++level, ++done) {
            const double tm = ts[j];
            if (tm == a.t || tm == b.t)
                return done;
            const Sample m{tm, values[j]};
            if (replacesA(a, b, m)) {
                a = m;
                j = 2 * j + 1;
            } else {
                b = m;
                j = 2 * j + 2;
            }
        }
    }
    return done;
}

// Halves the gap between left and right five times, keeping the discontinuity between them. A
// true jump keeps at least half of its height, also when halved on to the precision of t: then
// the narrowed samples replace the two and the answer is true. A gap that closes as the step
// shrinks is a steep piece of a continuous curve, whose samples stay as they were.
bool FunctionCartesian::refineJump(Sample* left, Sample* right)
{
    if (affordable(RefinementSteps) < RefinementSteps)
        return false;
    Sample l = *left, r = *right;
    const double height = std::fabs(r.v - l.v);
    // The side whose value lies further from the midpoint's keeps the jump.
    const auto jumpRight = [](const Sample& l, const Sample& r, const Sample& m) {
        return std::fabs(r.v - m.v) > std::fabs(l.v - m.v);
    };
    // Near a simple pole v ~ c / (t - x), where the values at l and r put x.
    const double pole = (l.v * l.t - r.v * r.t) / (l.v - r.v);
    const bool opposite = (l.v < 0) != (r.v < 0);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const int made = halve(l, r, RefinementSteps, opposite ? pole : NaN, jumpRight);
    // Two neighbouring doubles: nothing tells a jump from a steep piece there.
    if (made < RefinementSteps) {
        spent(made);
        return false;
    }
    spent(RefinementSteps);
    if (!(std::fabs(r.v - l.v) >= 0.5 * height))
        return false;
    // A very steep piece of a continuous curve (atan(1000x)) may keep half its height over five
    // halvings; a true jump keeps it down to the precision of t.
    const int further = affordable(ConfirmationSteps);
    halve(l, r, further, opposite ? (l.v * l.t - r.v * r.t) / (l.v - r.v) : NaN, jumpRight);
    spent(further);
    if (!(std::fabs(r.v - l.v) >= 0.5 * height))
        return false;
    *left = l;
    *right = r;
    return true;
}

// The defined point nearest to the edge of the domain between a sample where the formula is
// defined (a finite value) and one where it is not, to 1/4096 of their distance.
FunctionCartesian::Sample FunctionCartesian::domainEdge(Sample defined, Sample undefined)
{
    const int halvings = affordable(EdgeSteps);
    halve(defined, undefined, halvings, std::numeric_limits<double>::quiet_NaN(),
          [](const Sample&, const Sample&, const Sample& m) { return std::isfinite(m.v); });
    spent(halvings);
    return defined;
}

// Outside an interval of the curve, the point (0, 0) and no caption. A value that is not real
// adds "We can only draw Real results." to the errors.
QPair<QPointF, QString> FunctionCartesian::image(const QPointF& p)
{
    if (hasIntervals()) {
        const QPair<double, double> bounds = interval(m_parameter);
        if (!(p.x() > bounds.first && p.x() < bounds.second))
            return qMakePair(QPointF(0, 0), QString());
    }
    if (!m_argument)
        return qMakePair(QPointF(0, 0), QString());
    m_argument->setValue(p.x());
    const Expression& result = calculateSample();
    if (!result.isReal())
        errorList += QCoreApplication::tr("We can only draw Real results.");
    const double y = result.toReal().value();
    const QString caption = QStringLiteral("x=%1 y=%2")
                                .arg(p.x(), 3, 'f', 2, QLatin1Char(' '))
                                .arg(y, 3, 'f', 2, QLatin1Char(' '));
    return qMakePair(QPointF(p.x(), y), caption);
}

// The symbolic derivative's value at s; when that is exactly 0 (or there is none), the
// engine's numeric derivative.
double FunctionCartesian::slopeAt(double s)
{
    if (!m_argument)
        return 0;
    Analyzer slope(analyzer->variables());
    double m = 0;
    if (derivative().isCorrect()) {
        m_argument->setValue(s);
        slope.setExpression(m_derivative);
        slope.setStack(QVector<Object*>{m_argument});
        if (slope.isCorrect())
            m = slope.calculateLambda().toReal().value();
        if (!slope.isCorrect()) {
            qDebug() << "Derivative error: " << slope.errors();
            m = 0;
        }
    }
    if (m == 0) {
        slope.setExpression(analyzer->expression());
        Cn at(s);
        m = slope.derivative(QVector<Object*>{&at});
    }
    return m;
}

QLineF FunctionCartesian::tangent(const QPointF& p)
{
    return slopeLine(slopeAt(p.x()));
}

void setCurveWidestPasses(bool on)
{
    widestPasses.store(on, std::memory_order_relaxed);
}

void setCurveHalving(CurveHalving mode)
{
    halvingMode.store(int(mode), std::memory_order_relaxed);
}

FunctionY::FunctionY(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v, QStringLiteral("x"))
{
}

FunctionX::FunctionX(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v, QStringLiteral("y"))
{
}

// y runs over the interval of y, else the viewport's vertical extent; always resampled.
void FunctionX::update(const QRectF& viewport)
{
    const QPair<double, double> bounds = hasIntervals()
        ? interval(QStringLiteral("y"))
        : qMakePair(std::min(viewport.top(), viewport.bottom()), std::max(viewport.top(), viewport.bottom()));
    sampleInterval(bounds.first, bounds.second, std::fabs(viewport.width()));
    for (QPointF& p : points)
        p = swapped(p);
}

QPair<QPointF, QString> FunctionX::image(const QPointF& p)
{
    Cn* argument = argumentValue(QStringLiteral("y"));
    if (!argument)
        return qMakePair(QPointF(0, 0), QString());
    argument->setValue(p.y());
    const Expression& result = calculateSample();
    if (!result.isReal())
        errorList += QCoreApplication::tr("We can only draw Real results.");
    const double x = result.toReal().value();
    return qMakePair(QPointF(x, p.y()), QCoreApplication::tr("x=%1 y=%2").arg(x).arg(p.y()));
}

QLineF FunctionX::tangent(const QPointF& p)
{
    const QLineF line = slopeLine(slopeAt(p.y()));
    return QLineF(swapped(line.p1()), swapped(line.p2()));
}
