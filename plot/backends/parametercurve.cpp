// SPDX-License-Identifier: MIT
#include "parametercurve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace Zorvan;

namespace {

// Read by updates on worker threads while a test may set it.
std::atomic<bool> vectorPasses{true};

// The share of the window's size beyond which a step is visible, as appendAlongParameter takes it.
const double VisibleShare = 1.0 / 200;
const double Largest = std::numeric_limits<double>::max();
// The fast half of sameDirection: a turn of more than 1e-7 rad beyond its margin.
const double TurnBound = 1.0000000000000033e-7 * (1 + 1e-6);
const double SmallestDot = 1e-290;

bool isPlain(const QPointF& before, const QPointF& last, const QPointF& p, double visible)
{
    const double ux = last.x() - before.x(), uy = last.y() - before.y();
    const double wx = p.x() - last.x(), wy = p.y() - last.y();
    const bool defined = (std::fabs(p.x()) <= Largest) && (std::fabs(p.y()) <= Largest)
        && (std::fabs(last.x()) <= Largest) && (std::fabs(last.y()) <= Largest);
    // appendAlongParameter's own test of a step far shorter than visible.
    const bool short_ = !((std::fabs(wx) + std::fabs(wy)) * (1 + 1e-9) > visible);
    const bool halfPlane = ((ux > 0) && (wx > 0)) || ((uy > 0) && (wy > 0)) || ((uy < 0) && (wy < 0));
    const double dot = ux * wx + uy * wy;
    const double cross = std::fabs(ux * wy - uy * wx);
    const bool turns = halfPlane && (dot > SmallestDot) && (dot < HUGE_VAL) && (cross < HUGE_VAL)
        && (cross > dot * TurnBound);
    return defined && short_ && turns;
}

// isPlain for the samples from..to - 1 of ps (from >= 2), one byte each.
void plainFrom(const QPointF* ps, int from, int to, double visible, unsigned char* plain)
{
    for (int k = from; k < to; ++k)
        plain[k] = isPlain(ps[k - 2], ps[k - 1], ps[k], visible);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZORVAN_PARAMETER_AVX2 1

// The x and y of the four points at p.
__attribute__((target("avx2"))) inline void loadPoints(const QPointF* p, __m256d& x, __m256d& y)
{
    const double* d = reinterpret_cast<const double*>(p);
    const __m256d a = _mm256_loadu_pd(d), b = _mm256_loadu_pd(d + 4); // x0 y0 x1 y1, x2 y2 x3 y3
    x = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xd8);
    y = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xd8);
}

// plainFrom four samples at a time, in the same IEEE operations.
__attribute__((target("avx2"))) void plainAvx2(const QPointF* ps, int from, int to,
                                               double visible, unsigned char* plain)
{
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
    const __m256d largest = _mm256_set1_pd(Largest), zero = _mm256_setzero_pd();
    const __m256d infinity = _mm256_set1_pd(HUGE_VAL), vis = _mm256_set1_pd(visible);
    const __m256d margin = _mm256_set1_pd(1 + 1e-9), bound = _mm256_set1_pd(TurnBound);
    const __m256d smallest = _mm256_set1_pd(SmallestDot);
    int k = from;
    for (; k + 4 <= to; k += 4) {
        __m256d x, y, x1, y1, x2, y2;
        loadPoints(ps + k, x, y);
        loadPoints(ps + k - 1, x1, y1);
        loadPoints(ps + k - 2, x2, y2);
        const __m256d ux = _mm256_sub_pd(x1, x2), uy = _mm256_sub_pd(y1, y2);
        const __m256d wx = _mm256_sub_pd(x, x1), wy = _mm256_sub_pd(y, y1);
        const __m256d defined = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(x, absMask), largest, _CMP_LE_OQ),
                          _mm256_cmp_pd(_mm256_and_pd(y, absMask), largest, _CMP_LE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(x1, absMask), largest, _CMP_LE_OQ),
                          _mm256_cmp_pd(_mm256_and_pd(y1, absMask), largest, _CMP_LE_OQ)));
        const __m256d reach = _mm256_mul_pd(
            _mm256_add_pd(_mm256_and_pd(wx, absMask), _mm256_and_pd(wy, absMask)), margin);
        const __m256d shortStep = _mm256_cmp_pd(reach, vis, _CMP_NGT_UQ);
        const __m256d halfPlane = _mm256_or_pd(
            _mm256_and_pd(_mm256_cmp_pd(ux, zero, _CMP_GT_OQ), _mm256_cmp_pd(wx, zero, _CMP_GT_OQ)),
            _mm256_or_pd(
                _mm256_and_pd(_mm256_cmp_pd(uy, zero, _CMP_GT_OQ), _mm256_cmp_pd(wy, zero, _CMP_GT_OQ)),
                _mm256_and_pd(_mm256_cmp_pd(uy, zero, _CMP_LT_OQ), _mm256_cmp_pd(wy, zero, _CMP_LT_OQ))));
        const __m256d dot = _mm256_add_pd(_mm256_mul_pd(ux, wx), _mm256_mul_pd(uy, wy));
        const __m256d cross = _mm256_and_pd(
            _mm256_sub_pd(_mm256_mul_pd(ux, wy), _mm256_mul_pd(uy, wx)), absMask);
        const __m256d turns = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(dot, smallest, _CMP_GT_OQ), _mm256_cmp_pd(dot, infinity, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(cross, infinity, _CMP_LT_OQ),
                          _mm256_cmp_pd(cross, _mm256_mul_pd(dot, bound), _CMP_GT_OQ)));
        const int bits = _mm256_movemask_pd(
            _mm256_and_pd(_mm256_and_pd(defined, shortStep), _mm256_and_pd(halfPlane, turns)));
        for (int j = 0; j < 4; ++j)
            plain[k + j] = (bits >> j) & 1;
    }
    _mm256_zeroupper();
    plainFrom(ps, k, to, visible, plain);
}
#endif

// The plain samples from..to - 1 (from >= 2), in the pass the processor runs best.
void markPlain(const QPointF* ps, int from, int to, double visible, unsigned char* plain)
{
#if defined(ZORVAN_PARAMETER_AVX2)
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (avx2 && curveVectorPasses())
        return plainAvx2(ps, from, to, visible, plain);
#endif
    plainFrom(ps, from, to, visible, plain);
}

bool sameBits(const QPointF& a, const QPointF& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}

bool hasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
#endif

} // namespace

void setCurveVectorPasses(bool on)
{
    vectorPasses.store(on, std::memory_order_relaxed);
}

bool curveVectorPasses()
{
    return vectorPasses.load(std::memory_order_relaxed);
}

void clearUpperHalves()
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool avx = hasAvx();
    if (avx)
        zeroUpper();
#endif
}

void ParameterCurve::appendSamples(const std::vector<double>& ts, const std::vector<QPointF>& ps,
                                   int from, int to, double scale,
                                   const std::function<QPointF(double)>& pointAt)
{
    const int count = int(std::min(ts.size(), ps.size()));
    from = std::max(0, from);
    to = std::min(to, count);
    if (from >= to)
        return;
    const double visible = VisibleShare * scale;
    m_plain.assign(size_t(to), 0);
    markPlain(ps.data(), std::max(from, 2), to, visible, m_plain.data());
    // Samples from `pending` on are still to be taken by appendAlongParameter.
    int pending = from;
    int k = std::max(from, 2);
    while (k < to) {
        if (!m_plain[size_t(k)]) {
            ++k;
            continue;
        }
        // The samples before k through the test; then the run from k is copied where the last
        // two points are the two samples before it.
        appendAlongParameter(ts, ps, pending, k, scale, pointAt);
        const int n = points.size();
        if (n < 2 || !sameBits(points.at(n - 2), ps[size_t(k - 2)])
            || !sameBits(points.at(n - 1), ps[size_t(k - 1)])) {
            pending = k;
            ++k;
            continue;
        }
        int end = k + 1;
        while (end < to && m_plain[size_t(end)])
            ++end;
        points.resize(n + (end - k));
        std::memcpy(static_cast<void*>(points.data() + n), &ps[size_t(k)], sizeof(QPointF) * size_t(end - k));
        pending = k = end;
    }
    appendAlongParameter(ts, ps, pending, to, scale, pointAt);
}
