// SPDX-License-Identifier: MIT
#include "marchingcubes.h"
#include "marchingcubestables.h"
#include "queuedjobs.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

using namespace McTables;

namespace {

// Grid values closer to zero than this count as this, so no corner lies on the surface.
const double NearZero = 1.1920928955078125e-7;
const int InitialCapacity = 1024;
// Grids above this many points per axis are sampled and extracted in parallel slabs.
const int SerialSamples = 64;
// Each slab holds at least this many layers of cubes, and there are up to this many slabs per
// thread: a thread that is done with its slab takes the next while the others finish theirs.
const int SlabLayers = 4;
const int SlabsPerThread = 3;
// The layers of samples a slab reads at once, and the bytes a grid point that the layers held
// by an extraction may take before boundary layers are sampled twice.
const int ReadLayers = 4;
const double LayerBytesPerPoint = 2.2;
const double LayerBytesFloor = 32 << 20;
// Marks on vertex indexes inside a slab: a vertex of the layer above the slab (placed again by
// the next slab), and a vertex inside a cube (placed after all edge vertices).
const int NextFlag = 1 << 29;
const int CentreFlag = 1 << 30;
const int IndexMask = NextFlag - 1;

enum SignBits { Positive = 1, Negative = 2 };

inline double nearZeroRule(double v)
{
    return std::fabs(v) < NearZero ? NearZero : v;
}

// Positive for values above −NearZero (nearZeroRule lifts the small ones to NearZero),
// negative at or below it, neither for NaN; without branches, so that rows vectorise.
inline quint8 signOf(double v)
{
    return quint8(int(v > -NearZero) | int(v <= -NearZero) << 1);
}

// The signs of count samples; returns the OR and, in *all, the AND of all of them.
quint8 rowSigns(const double* values, int count, quint8* signs, quint8* all)
{
    int i = 0;
    quint8 any = 0, every = 0xff;
#ifdef __SSE2__
    const __m128d limit = _mm_set1_pd(-NearZero);
    __m128i anyV = _mm_setzero_si128(), allV = _mm_set1_epi8(char(0xff));
    for (; i + 16 <= count; i += 16) {
        __m128i pos[4], neg[4];
        for (int m = 0; m < 4; ++m) {
            const __m128d a = _mm_loadu_pd(values + i + 4 * m);
            const __m128d b = _mm_loadu_pd(values + i + 4 * m + 2);
            pos[m] = _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(_mm_cmpgt_pd(a, limit)),
                                                     _mm_castpd_ps(_mm_cmpgt_pd(b, limit)),
                                                     _MM_SHUFFLE(2, 0, 2, 0)));
            neg[m] = _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(_mm_cmple_pd(a, limit)),
                                                     _mm_castpd_ps(_mm_cmple_pd(b, limit)),
                                                     _MM_SHUFFLE(2, 0, 2, 0)));
        }
        const __m128i p = _mm_packs_epi16(_mm_packs_epi32(pos[0], pos[1]),
                                          _mm_packs_epi32(pos[2], pos[3]));
        const __m128i n = _mm_packs_epi16(_mm_packs_epi32(neg[0], neg[1]),
                                          _mm_packs_epi32(neg[2], neg[3]));
        const __m128i sign = _mm_or_si128(_mm_and_si128(p, _mm_set1_epi8(Positive)),
                                          _mm_and_si128(n, _mm_set1_epi8(Negative)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(signs + i), sign);
        anyV = _mm_or_si128(anyV, sign);
        allV = _mm_and_si128(allV, sign);
    }
    alignas(16) quint8 a[16], b[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), anyV);
    _mm_store_si128(reinterpret_cast<__m128i*>(b), allV);
    for (int m = 0; m < 16; ++m) {
        any |= a[m];
        every &= b[m];
    }
#endif
    for (; i < count; ++i) {
        signs[i] = signOf(values[i]);
        any |= signs[i];
        every &= signs[i];
    }
    *all = every;
    return any;
}

// bits[i] |= bit where the sign of other[i] is the one that makes an edge from s[i] crossed:
// positive from a negative point, negative from a positive or NaN one.
void markCrossings(const quint8* s, const quint8* other, int count, quint8 bit, quint8* bits)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i negative = _mm_set1_epi8(Negative), positive = _mm_set1_epi8(Positive);
    const __m128i mark = _mm_set1_epi8(char(bit));
    for (; i + 16 <= count; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + i));
        const __m128i isNegative = _mm_cmpeq_epi8(here, negative);
        const __m128i wanted = _mm_or_si128(_mm_and_si128(isNegative, positive),
                                            _mm_andnot_si128(isNegative, negative));
        const __m128i crossed = _mm_and_si128(_mm_cmpeq_epi8(there, wanted), mark);
        __m128i* out = reinterpret_cast<__m128i*>(bits + i);
        _mm_storeu_si128(out, _mm_or_si128(_mm_loadu_si128(out), crossed));
    }
#endif
    for (; i < count; ++i)
        bits[i] |= quint8(other[i] == (s[i] == Negative ? Positive : Negative)) * bit;
}

// The lookup entries of count cubes of a row from the signs of their four corner rows, and
// for each cube whether a corner is NaN (has no sign): 0xff if so, else 0.
void cubeEntries(const quint8* s0, const quint8* s3, const quint8* s4, const quint8* s7, int count,
                 quint8* entries, quint8* signless)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i e = zero, none = zero;
        const auto corner = [&](const quint8* row, int shift) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            none = _mm_or_si128(none, _mm_cmpeq_epi8(v, zero));
            e = _mm_or_si128(e, _mm_slli_epi16(_mm_and_si128(v, one), shift));
        };
        corner(s0 + i, 0);
        corner(s0 + i + 1, 1);
        corner(s3 + i + 1, 2);
        corner(s3 + i, 3);
        corner(s4 + i, 4);
        corner(s4 + i + 1, 5);
        corner(s7 + i + 1, 6);
        corner(s7 + i, 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(entries + i), e);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(signless + i), none);
    }
#endif
    for (; i < count; ++i) {
        entries[i] = quint8((s0[i] & Positive) | (s0[i + 1] & Positive) << 1
                            | (s3[i + 1] & Positive) << 2 | (s3[i] & Positive) << 3
                            | (s4[i] & Positive) << 4 | (s4[i + 1] & Positive) << 5
                            | (s7[i + 1] & Positive) << 6 | (s7[i] & Positive) << 7);
        signless[i] = s0[i] && s0[i + 1] && s3[i + 1] && s3[i] && s4[i] && s4[i + 1] && s7[i + 1]
                && s7[i] ? 0 : 0xff;
    }
}

// Corners (A, B, C, D) of the faces 1 to 6.
const int FaceCorners[6][4] = {
    { 0, 4, 5, 1 }, { 1, 5, 6, 2 }, { 2, 6, 7, 3 }, { 3, 7, 4, 0 }, { 0, 3, 2, 1 }, { 4, 7, 6, 5 },
};

// The four cube edges along each axis, as (start corner, end corner), in cyclic order around
// the axis: the corners of every slice across that axis.
const int AxisEdges[3][4][2] = {
    { { 0, 1 }, { 3, 2 }, { 7, 6 }, { 4, 5 } },
    { { 0, 3 }, { 1, 2 }, { 5, 6 }, { 4, 7 } },
    { { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } },
};

// The axis across faces 1 to 6.
const int FaceAxis[7] = { -1, 1, 0, 1, 0, 2, 2 };

// Whether some slice across the axis, strictly inside the cube, has the bilinear topology that
// joins the two diagonal corners of the given sign. The slice corners vary linearly, the
// determinant P0·P2 − P1·P3 quadratically; between consecutive zeros of these the topology is
// constant, so one slice per piece decides.
bool sliceJoins(const double* v, int axis, bool positive)
{
    double p[4], d[4];
    for (int n = 0; n < 4; ++n) {
        p[n] = v[AxisEdges[axis][n][0]];
        d[n] = v[AxisEdges[axis][n][1]] - p[n];
    }
    double breaks[8];
    int count = 0;
    breaks[count++] = 0;
    breaks[count++] = 1;
    const auto add = [&](double t) {
        if (t > 0 && t < 1)
            breaks[count++] = t;
    };
    for (int n = 0; n < 4; ++n)
        if (d[n] != 0)
            add(-p[n] / d[n]);
    const double a = d[0] * d[2] - d[1] * d[3];
    const double b = p[0] * d[2] + p[2] * d[0] - p[1] * d[3] - p[3] * d[1];
    const double c = p[0] * p[2] - p[1] * p[3];
    if (a != 0) {
        const double discriminant = b * b - 4 * a * c;
        if (discriminant > 0) {
            const double root = std::sqrt(discriminant);
            add((-b - root) / (2 * a));
            add((-b + root) / (2 * a));
        }
    } else if (b != 0) {
        add(-c / b);
    }
    for (int m = 1; m < count; ++m)
        for (int n = m; n > 0 && breaks[n - 1] > breaks[n]; --n)
            std::swap(breaks[n - 1], breaks[n]);
    for (int m = 0; m + 1 < count; ++m) {
        const double t = (breaks[m] + breaks[m + 1]) / 2;
        double q[4];
        for (int n = 0; n < 4; ++n)
            q[n] = p[n] + d[n] * t;
        const bool diagonal = (q[0] > 0) == (q[2] > 0) && (q[1] > 0) == (q[3] > 0)
            && (q[0] > 0) != (q[1] > 0);
        if (!diagonal)
            continue;
        const double determinant = q[0] * q[2] - q[1] * q[3];
        const bool positivesJoined = q[0] > 0 ? determinant > 0 : determinant < 0;
        if (positivesJoined == positive)
            return true;
    }
    return false;
}

// The faces (bit f - 1 for face f) that hold each edge code; the centre lies on none.
const int EdgeFaces[13] = {
    0x11, 0x12, 0x14, 0x18, 0x21, 0x22, 0x24, 0x28, 0x09, 0x03, 0x06, 0x0c, 0,
};

// Whether the trilinear field has two critical points inside the cube and its values there have
// the same sign. With f = a + bx + cy + dz + exy + gxz + kyz + hxyz, the shifted coordinates
// u = hx + k, v = hy + g, w = hz + e of a critical point satisfy vw = A, uw = B, uv = C.
bool bodySaddlesAgree(const double* v)
{
    const double a = v[0], b = v[1] - v[0], c = v[3] - v[0], d = v[4] - v[0];
    const double e = v[2] - v[1] - v[3] + v[0], g = v[5] - v[1] - v[4] + v[0];
    const double k = v[7] - v[3] - v[4] + v[0];
    const double h = v[6] - v[2] - v[5] - v[7] + v[1] + v[3] + v[4] - v[0];
    const double A = e * g - b * h, B = e * k - c * h, C = g * k - d * h;
    const double product = A * B * C;
    if (h == 0 || !(product > 0))
        return false;
    const double root = std::sqrt(product);
    int inside = 0, positive = 0;
    for (const double sign : { 1.0, -1.0 }) {
        const double x = (sign * root / A - k) / h;
        const double y = (sign * root / B - g) / h;
        const double z = (sign * root / C - e) / h;
        if (!(x > 0 && x < 1 && y > 0 && y < 1 && z > 0 && z < 1))
            continue;
        ++inside;
        positive += a + b * x + c * y + d * z + e * x * y + g * x * z + k * y * z + h * x * y * z > 0;
    }
    return inside == 2 && positive != 1;
}

// Edge code -> (corner offset di, dj, dk, axis) of the grid edge that holds its vertex.
const int EdgeCells[12][4] = {
    { 0, 0, 0, 0 }, { 1, 0, 0, 1 }, { 0, 1, 0, 0 }, { 0, 0, 0, 1 },
    { 0, 0, 1, 0 }, { 1, 0, 1, 1 }, { 0, 1, 1, 0 }, { 0, 0, 1, 1 },
    { 0, 0, 0, 2 }, { 1, 0, 0, 2 }, { 1, 1, 0, 2 }, { 0, 1, 0, 2 },
};

// Edge code -> (lower corner, upper corner) of the cube.
const int EdgeCorners[12][2] = {
    { 0, 1 }, { 1, 2 }, { 3, 2 }, { 0, 3 }, { 4, 5 }, { 5, 6 },
    { 7, 6 }, { 4, 7 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 },
};

// Lookup entry -> the edge codes (bit per code) whose corners differ in sign.
struct CrossedEdgeTable
{
    int masks[256];
    CrossedEdgeTable()
    {
        for (int entry = 0; entry < 256; ++entry) {
            masks[entry] = 0;
            for (int code = 0; code < 12; ++code)
                if ((entry >> EdgeCorners[code][0] & 1) != (entry >> EdgeCorners[code][1] & 1))
                    masks[entry] |= 1 << code;
        }
    }
    int operator[](int entry) const { return masks[entry]; }
};
const CrossedEdgeTable CrossedEdges;

const int VariantCounts[MarchingCubes::SubCaseCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 1 to 6.2
    1, 3, 3, 1, 1, 1, 1, 1, 1,    // 7.1 to 10.1.1_
    1, 1, 1, 1, 1, 1, 1, 1, 1,    // 10.1.2 to 12.2_
    1, 1, 6, 6, 12, 12, 4, 4, 4,  // 13.1 to 13.5.2
    1,                            // 14
};

void normalise(double n[3])
{
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (float(length) > 0) {
        n[0] /= length;
        n[1] /= length;
        n[2] /= length;
    }
}


// The allocations left before the test hook makes them fail; negative: no limit.
std::atomic<int> allocationsLeft { -1 };

bool allocationAllowed()
{
    return MarchingCubes::allocationAllowed();
}

// Resizes `v` to `size` elements; false, with `v` released, when memory runs out.
template<typename Vector>
bool resized(Vector& v, size_t size)
{
    if (size <= v.size())
        return true;
    try {
        if (!allocationAllowed())
            throw std::bad_alloc();
        v.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        Vector().swap(v);
        return false;
    }
}

// A growable array that keeps its memory across updates; growth is geometric. `data` points
// at the first element and stays valid until the next growth.
template<typename T>
struct Buffer
{
    ScratchVector<T> items;
    T* data = nullptr;

    bool reserve(size_t needed)
    {
        if (needed <= items.size())
            return true;
        size_t grown = qMax(items.size() * 2, size_t(InitialCapacity));
        while (grown < needed)
            grown *= 2;
        try {
            if (!allocationAllowed())
                throw std::bad_alloc();
            items.resize(grown);
        } catch (const std::bad_alloc&) {
            // The elements written so far stay where they were.
            return false;
        }
        data = items.data();
        return true;
    }
    size_t bytes() const { return items.capacity() * sizeof(T); }
};

// A growable array in chunks of 1024 elements, for the parts of the mesh the slabs keep until
// it is written: growth copies nothing and leaves at most one chunk unused.
template<typename T>
struct Chunks
{
    static const int Shift = 10;
    static const size_t Mask = (size_t(1) << Shift) - 1;
    std::vector<std::unique_ptr<T[]>> chunks;

    bool reserve(size_t needed)
    {
        try {
            while (chunks.size() << Shift < needed) {
                if (!allocationAllowed())
                    throw std::bad_alloc();
                chunks.emplace_back(new T[size_t(1) << Shift]);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    T& operator[](size_t i) { return chunks[i >> Shift][i & Mask]; }
    const T& operator[](size_t i) const { return chunks[i >> Shift][i & Mask]; }
    size_t bytes() const { return chunks.size() * sizeof(T) << Shift; }
};

// A thread that starts needs memory for its stack and for the bookkeeping of the thread
// library and Qt, some of which ends the process when it finds none. Workers are started only
// while this much address space per worker can be had at once.
const size_t WorkerRoom = size_t(64) << 20;

bool hasRoomForWorkers(int workers)
{
    if (!allocationAllowed())
        return false;
    const size_t bytes = WorkerRoom * size_t(workers);
#ifdef Q_OS_UNIX
    // Address space only: nothing is touched or committed.
    void* probe = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, bytes);
    return true;
#else
    void* probe = std::malloc(bytes);
    std::free(probe);
    return probe != nullptr;
#endif
}

// The workers' own pool. It is never destroyed: a pool counts a worker whose thread could not
// be created as running for ever, and the end of the process must not wait for it.
QThreadPool* defaultPool()
{
    static QThreadPool* const pool = new QThreadPool;
    return pool;
}

// Runs work(0) .. work(count - 1) on at most `threads` threads, the pool's and the calling one,
// taking the jobs in order, and returns when all have run; false when one of them ran out of
// memory (the others still run). The calling thread takes part and takes whatever no worker has
// taken, so the work gets done when the pool is busy or a worker's thread cannot be started; it
// waits only for the workers that did start, and one that starts after everything is taken
// returns at once.
bool runParallel(QThreadPool* pool, int count, int threads, const std::function<void(int)>& work)
{
    if (count <= 1 || threads <= 1) {
        try {
            for (int n = 0; n < count; ++n)
                work(n);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    struct Shared
    {
        std::atomic<int> next { 0 };
        int count = 0;
        std::atomic<bool> outOfMemory { false };
        // Standard ones, whose waits ThreadSanitizer follows (it cannot see into Qt's).
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
        bool closed = false;
    };
    std::shared_ptr<Shared> shared;
    try {
        shared = std::make_shared<Shared>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    shared->count = count;
    const std::function<void(int)>* job = &work;
    const auto loop = [shared, job] {
        for (int n = shared->next++; n < shared->count; n = shared->next++) {
            try {
                (*job)(n);
            } catch (const std::bad_alloc&) {
                shared->outOfMemory = true;
            }
        }
    };
    const auto worker = [shared, loop] {
        {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->closed)
                return;
            ++shared->running;
        }
        loop();
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (--shared->running == 0)
            shared->idle.notify_all();
    };
    int workers = qMin(count, threads) - 1;
    while (workers > 0 && !hasRoomForWorkers(workers))
        workers /= 2;
    try {
        for (int n = 0; n < workers; ++n) {
            Zorvan::startQueued(pool, worker);
        }
    } catch (const std::bad_alloc&) {
        // Fewer workers: the calling thread does the rest.
    }
    loop();
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->closed = true;
    shared->idle.wait(lock, [&] { return shared->running == 0; });
    return !shared->outOfMemory;
}

// A vertex while its layer is being tiled: in double precision, as the centre vertices and
// the normalisation need it.
struct EdgeVertex
{
    double x, y, z;
    double nx, ny, nz;
};

// normalise() for the normals of count vertices, two at a time where SSE2 is at hand. A length
// turns into a float above zero exactly when it exceeds 2^-150.
void normaliseNormals(EdgeVertex* vertices, int count)
{
    int n = 0;
#ifdef __SSE2__
    const __m128d tiny = _mm_set1_pd(0x1p-150);
    for (; n + 2 <= count; n += 2) {
        EdgeVertex& a = vertices[n];
        EdgeVertex& b = vertices[n + 1];
        const __m128d x = _mm_set_pd(b.nx, a.nx), y = _mm_set_pd(b.ny, a.ny);
        const __m128d z = _mm_set_pd(b.nz, a.nz);
        const __m128d length = _mm_sqrt_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
        const __m128d scale = _mm_cmpgt_pd(length, tiny);
        const auto scaled = [&](__m128d v) {
            return _mm_or_pd(_mm_and_pd(scale, _mm_div_pd(v, length)), _mm_andnot_pd(scale, v));
        };
        const __m128d sx = scaled(x), sy = scaled(y), sz = scaled(z);
        _mm_storel_pd(&a.nx, sx);
        _mm_storeh_pd(&b.nx, sx);
        _mm_storel_pd(&a.ny, sy);
        _mm_storeh_pd(&b.ny, sy);
        _mm_storel_pd(&a.nz, sz);
        _mm_storeh_pd(&b.nz, sz);
    }
#endif
    for (; n < count; ++n) {
        double v[3] = { vertices[n].nx, vertices[n].ny, vertices[n].nz };
        normalise(v);
        vertices[n].nx = v[0];
        vertices[n].ny = v[1];
        vertices[n].nz = v[2];
    }
}

// The vertex as the surface keeps it. A position that is not finite is marked by a NaN x, so
// that writing the mesh leaves it out; a normal that is not finite becomes the null vector.
inline MeshVertex stored(const EdgeVertex& v)
{
    MeshVertex out;
    const bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    out.x = finite ? float(v.x) : std::numeric_limits<float>::quiet_NaN();
    out.y = float(v.y);
    out.z = float(v.z);
    const bool finiteNormal = std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz);
    out.nx = finiteNormal ? float(v.nx) : 0.0f;
    out.ny = finiteNormal ? float(v.ny) : 0.0f;
    out.nz = finiteNormal ? float(v.nz) : 0.0f;
    return out;
}

inline bool isStored(const MeshVertex& v)
{
    return !std::isnan(v.x);
}

} // namespace

// The samples of the grid by layers of sizeX × sizeY points, with their signs. A layer is
// sampled by the first slab that needs it, on that slab's thread with a free sampler, and its
// memory goes back to a free list once every slab that reads it has let it go; unless the
// store keeps every layer, for a pass that needs the whole grid. Every hand-over goes through
// one standard mutex.
class MarchingCubes::Layers
{
public:
    Layers(MarchingCubes* owner, bool keep) : mc(owner), m_keep(keep) {}

    // Sets up the layers, the slabs' uses of each and the samplers; false without the memory.
    // Beyond `budget` buffers a layer that only slabs yet to reach it need is let go for them
    // to sample again, rather than a new buffer taken (unless the store keeps every layer).
    bool prepare(const std::vector<std::pair<int, int>>& reads, int threads, size_t budget)
    {
        const int layers = mc->m_sizeZ;
        m_budget = budget;
        try {
            if (!allocationAllowed())
                throw std::bad_alloc();
            m_layers.assign(size_t(layers), Layer());
            for (const auto& range : reads)
                for (int k = range.first; k <= range.second; ++k)
                    ++m_layers[size_t(k)].uses;
            m_x.resize(size_t(mc->m_sizeX));
            for (int i = 0; i < mc->m_sizeX; ++i)
                m_x[size_t(i)] = mc->m_xmin + i * mc->m_dx;
            m_y.resize(size_t(mc->m_sizeY));
            for (int j = 0; j < mc->m_sizeY; ++j)
                m_y[size_t(j)] = mc->m_ymin + j * mc->m_dy;
            m_freeSamplers.push_back(nullptr);
            for (int n = 1; n < threads; ++n) {
                std::unique_ptr<Sampler> sampler = mc->newSampler();
                if (!sampler)
                    break;
                m_freeSamplers.push_back(sampler.get());
                m_samplers.push_back(std::move(sampler));
            }
        } catch (const std::bad_alloc&) {
            // Without the evaluators of the workers the owner's samples alone.
            if (m_layers.size() != size_t(layers) || m_x.size() != size_t(mc->m_sizeX)
                || m_y.size() != size_t(mc->m_sizeY) || m_freeSamplers.empty())
                return false;
        }
        return true;
    }

    // Makes layer k ready, sampling it when no slab has; false when memory ran out for it.
    bool ensure(int k)
    {
        Layer& layer = m_layers[size_t(k)];
        Buffer* buffer = nullptr;
        bool firstTime = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                if (layer.state == Ready) {
                    ++layer.active;
                    return true;
                }
                if (layer.state == Failed)
                    return false;
                if (layer.state == Idle)
                    break;
                m_changed.wait(lock);
            }
            layer.state = Busy;
            firstTime = !layer.sampledBefore;
            layer.sampledBefore = true;
            if (!m_freeBuffers.empty()) {
                buffer = m_freeBuffers.back();
                m_freeBuffers.pop_back();
            } else if (!m_keep && m_buffers.size() >= m_budget) {
                buffer = evict(k);
            }
        }
        bool sampled = false;
        try {
            if (!buffer)
                buffer = newBuffer();
            if (buffer)
                sampled = sample(k, *buffer, firstTime);
        } catch (const std::bad_alloc&) {
            sampled = false;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (sampled) {
            layer.buffer = buffer;
            layer.state = Ready;
            ++layer.active;
        } else {
            if (buffer)
                m_freeBuffers.push_back(buffer);
            layer.state = Failed;
        }
        m_changed.notify_all();
        return sampled;
    }

    // One slab is done with layer k, which it has read (made ready) or not.
    void release(int k, bool read)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Layer& layer = m_layers[size_t(k)];
        if (read)
            --layer.active;
        if (--layer.uses > 0 || m_keep || layer.state != Ready)
            return;
        m_freeBuffers.push_back(layer.buffer);
        layer.buffer = nullptr;
    }

    const double* values(int k) const { return m_layers[size_t(k)].buffer->values.data(); }
    const quint8* signs(int k) const { return m_layers[size_t(k)].buffer->signs.data(); }
    size_t bytes() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_buffers.size() * bufferBytes();
    }
    // The layers sampled again after their buffer was let go.
    int resampled() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_resampled;
    }

private:
    enum State { Idle, Busy, Ready, Failed };
    struct Buffer
    {
        ScratchVector<double> values;
        ScratchVector<quint8> signs;
    };
    struct Layer
    {
        Buffer* buffer = nullptr;
        // The slabs that will read the layer or are reading it, and those reading it now.
        int uses = 0;
        int active = 0;
        State state = Idle;
        // Whether the row signs of the layer are written: a layer sampled again has the same.
        bool sampledBefore = false;
    };

    // The buffer of a ready layer that no slab reads now, from the top, which goes back to
    // idle for the slabs that still need it; null when there is none. Under the mutex.
    Buffer* evict(int except)
    {
        for (size_t k = m_layers.size(); k-- > 0;) {
            Layer& layer = m_layers[k];
            if (layer.state != Ready || layer.active > 0 || layer.uses <= 0 || int(k) == except)
                continue;
            Buffer* buffer = layer.buffer;
            layer.buffer = nullptr;
            layer.state = Idle;
            ++m_resampled;
            return buffer;
        }
        return nullptr;
    }

    size_t bufferBytes() const
    {
        return size_t(mc->m_sizeX) * size_t(mc->m_sizeY) * (sizeof(double) + 1);
    }

    Buffer* newBuffer()
    {
        const size_t points = size_t(mc->m_sizeX) * size_t(mc->m_sizeY);
        std::unique_ptr<Buffer> buffer(new Buffer);
        if (!resized(buffer->values, points) || !resized(buffer->signs, points))
            return nullptr;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_buffers.push_back(std::move(buffer));
        return m_buffers.back().get();
    }

    // The samples of layer k, their signs and, the first time, the common sign of each of
    // its rows (which slabs may be reading when the layer is sampled again).
    bool sample(int k, Buffer& buffer, bool rowSignsToo)
    {
        Sampler* sampler;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_freeSamplers.empty(); });
            sampler = m_freeSamplers.back();
            m_freeSamplers.pop_back();
        }
        const int sx = mc->m_sizeX, sy = mc->m_sizeY;
        const double z = mc->m_zmin + k * mc->m_dz;
        bool sampled = true;
        try {
            if (sampler)
                sampler->sampleLayer(m_x.data(), sx, m_y.data(), sy, z, buffer.values.data());
            else
                mc->sampleLayer(m_x.data(), sx, m_y.data(), sy, z, buffer.values.data());
        } catch (const std::bad_alloc&) {
            sampled = false;
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_freeSamplers.push_back(sampler);
            m_changed.notify_all();
        }
        if (!sampled)
            return false;
        for (int j = 0; j < sy; ++j) {
            quint8 all;
            const quint8 any = rowSigns(buffer.values.data() + size_t(j) * sx, sx,
                                        buffer.signs.data() + size_t(j) * sx, &all);
            // A row of NaN samples is never skipped: they make vertices towards negative ones.
            if (rowSignsToo)
                mc->m_rowSigns[size_t(j) + size_t(k) * sy] = any == all && any != 0 ? any : 0xff;
        }
        return true;
    }

    MarchingCubes* mc;
    const bool m_keep;
    size_t m_budget = 0;
    int m_resampled = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Layer> m_layers;
    std::vector<std::unique_ptr<Buffer>> m_buffers;
    std::vector<Buffer*> m_freeBuffers;
    std::vector<std::unique_ptr<Sampler>> m_samplers;
    // Null stands for the owner's own sampleRow.
    std::vector<Sampler*> m_freeSamplers;
    // The coordinates of the grid's columns and rows.
    std::vector<double> m_x, m_y;
};

// The cubes of the layers k0 .. k1 - 1 with the vertices on their edges. Edge vertices are
// numbered in grid order (layer, row, column, axis) from 0 at layer k0; those of layer k1,
// which the next slab places and numbers, carry NextFlag, and the vertices inside cubes
// CentreFlag, in the order the cubes make them. Two layers of edge indexes and of double
// vertices are kept at a time; a layer's vertices are stored in single precision once its
// cubes are tiled.
class MarchingCubes::Slab
{
public:
    explicit Slab(const MarchingCubes* owner) : mc(owner) {}

    void extract(int k0, int k1, bool last);
    // The layers of samples extract(k0, k1, last) reads.
    static std::pair<int, int> reads(int k0, int k1, int sizeZ)
    {
        return { qMax(0, k0 - 1), qMin(sizeZ - 1, k1 + 1) };
    }

    const MarchingCubes* mc;
    // The slab's part of the mesh: its edge vertices, its centre vertices and its triangles.
    Chunks<MeshVertex> vertices, centres;
    Chunks<MeshTriangle> triangles;
    int vertexCount = 0, nextCount = 0, centreCount = 0, triangleCount = 0;
    int cancelled = 0;
    bool complete = true;
    size_t scratchBytes() const
    {
        return m_edgeIndexes.capacity() * sizeof(int) + m_edgeBits.capacity() + m_window.bytes()
            + m_next.bytes()
            + m_rowBits.capacity();
    }
    int subCaseCounts[SubCaseCount][12];
    // Triangles laid flat in a cube face: those of the current cube, and those of earlier cubes
    // by face, waiting for the cube on the other side (after the slab, those waiting for a cube
    // of another slab).
    struct FaceCover
    {
        int triangles[2];
        int count;
    };
    std::unordered_map<qint64, FaceCover> faceTriangles;

private:
    struct FaceTriangle
    {
        qint64 face;
        int triangle;
    };

    // A layer's edge vertices by grid point: the index of the first vertex on an edge from
    // the point, and which of its edges (bit 0 along x, 1 along y, 2 along z) have one; the
    // vertices of one point are numbered along x, y and z in turn.
    struct LayerEdges
    {
        int* first;
        quint8* crossed;
    };
    void placeLayer(int k, LayerEdges edges, Buffer<EdgeVertex>& target, int& count, int base, int flag);
    void processLayer(int k, LayerEdges lower, LayerEdges upper);
    // The vertex on the edge of the current cube with the given code: the point's first plus
    // those on its edges along lower axes.
    int edgeVertex(int code) const
    {
        static const quint8 LowerAxes[3] = { 0, 1, 3 };
        const unsigned crossed = m_rowCrossed[code][m_i] & LowerAxes[EdgeCells[code][3]];
        return m_rowFirst[code][m_i] + int(crossed & 1) + int(crossed >> 1);
    }
    bool storeVertices(int end);
    void letGo();
    void classifyCube();
    double faceDecider(int face, double* margin = nullptr) const;
    bool testFace(int face) const;
    int subConfiguration13();
    bool testInterior(int sign) const;
    void addTriangles(const qint32* codes, int count, SubCase subCase, int variant = 0);
    int vertexFor(int code)
    {
        return code == 12 ? centreVertex() : m_edgeMask >> code & 1 ? edgeVertex(code) : -1;
    }
    const EdgeVertex& vertexAt(int v) const
    {
        return v & NextFlag ? m_next.data[v & IndexMask] : m_window.data[v - m_windowStart];
    }
    int centreVertex();
    void noteFaceTriangle(int faces, int triangle);
    void matchFaceTriangles();

    // The edge vertices of two layers by grid point (LayerEdges), each a plane of sizeX × sizeY.
    ScratchVector<int> m_edgeIndexes;
    ScratchVector<quint8> m_edgeBits;
    // The double vertices of the two layers being tiled, from slab index m_windowStart, and
    // those of layer k1.
    Buffer<EdgeVertex> m_window, m_next;
    int m_windowStart = 0;
    // The rows of the edge planes of the current row of cubes, by edge code.
    const int* m_rowFirst[12];
    const quint8* m_rowCrossed[12];
    // Scratch for one grid row; the edges of the current cube that have a vertex, by code.
    ScratchVector<quint8> m_rowBits;
    int m_edgeMask = 0;
    int m_i = 0, m_j = 0, m_k = 0;
    // The cube's corner values after the near-zero rule, read from its first sample in its
    // lower and upper layer when a test needs them.
    const double* m_samples = nullptr;
    const double* m_samplesAbove = nullptr;
    double m_cube[8];
    quint8 m_lutEntry = 0, m_case = 0, m_config = 0, m_subconfig = 0;
    int m_centre = -1;
    bool m_failed = false;
    FaceTriangle m_cubeFaceTriangles[16];
    int m_cubeFaceTriangleCount = 0;
    // The layers of samples taken and let go so far.
    int m_read = 0, m_released = 0, m_readEnd = 0;
};

MarchingCubes::Sampler::~Sampler() = default;

void MarchingCubes::Sampler::sampleLayer(const double* x, int nx, const double* y, int ny, double z,
                                         double* out)
{
    for (int j = 0; j < ny; ++j)
        sampleRow(x, nx, y[j], z, out + size_t(j) * size_t(nx));
}

MarchingCubes::MarchingCubes()
    : m_sizeX(0), m_sizeY(0), m_sizeZ(0)
    , m_xmin(0), m_xmax(0), m_ymin(0), m_ymax(0), m_zmin(0), m_zmax(0), m_dx(0), m_dy(0), m_dz(0)
    , m_maximumThreads(0), m_pool(nullptr), m_gridWhole(true), m_sampled(true), m_extracted(true)
    , m_slabCount(0), m_facesSettled(true), m_gathered(true), m_peakSampleBytes(0)
{
    std::memset(m_subCaseCounts, 0, sizeof(m_subCaseCounts));
}

MarchingCubes::~MarchingCubes() = default;

// Test hook: the allocation `count` from now and every later one fail, as when memory has run
// out; a negative count lifts the limit.
void MarchingCubes::failAllocationsAfter(int count)
{
    allocationsLeft = count;
}

// False when the test hook makes this allocation fail; every allocation of the extractor and
// of the mesh it writes asks first.
bool MarchingCubes::allocationAllowed()
{
    int left = allocationsLeft.load();
    while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

std::unique_ptr<MarchingCubes::Sampler> MarchingCubes::newSampler()
{
    return nullptr;
}

// Prepares a grid of samples³ points over the box; the step is a samples-th of each extent, so
// the upper bounds themselves are never sampled. When memory runs short the grid is halved
// (keeping the step) until it fits; below 2 points per axis the grid stays empty.
void MarchingCubes::setRegion(double xmin, double xmax, double ymin, double ymax, double zmin,
                              double zmax, int samples)
{
    releaseBuffers();
    samples = qMax(samples, 0);
    m_sizeX = m_sizeY = m_sizeZ = samples;
    m_xmin = xmin;
    m_xmax = xmax;
    m_ymin = ymin;
    m_ymax = ymax;
    m_zmin = zmin;
    m_zmax = zmax;
    m_dx = (xmax - xmin) / samples;
    m_dy = (ymax - ymin) / samples;
    m_dz = (zmax - zmin) / samples;

    m_gridWhole = true;
    while (m_sizeX >= 2) {
        if (resized(m_rowSigns, size_t(m_sizeY) * m_sizeZ))
            break;
        m_gridWhole = false;
        m_sizeX /= 2;
        m_sizeY /= 2;
        m_sizeZ /= 2;
    }
    if (m_sizeX < 2)
        m_sizeX = m_sizeY = m_sizeZ = 0;
}

// Lets go of the samples, the slabs and the mesh.
void MarchingCubes::releaseBuffers()
{
    m_layers.reset();
    ScratchVector<quint8>().swap(m_rowSigns);
    ScratchVector<MeshVertex>().swap(m_mergedVertices);
    ScratchVector<MeshTriangle>().swap(m_mergedTriangles);
    std::vector<quint8>().swap(m_poles);
    m_slabs.clear();
    m_slabCount = 0;
    m_facesSettled = m_gathered = true;
    m_sizeX = m_sizeY = m_sizeZ = 0;
}

void MarchingCubes::buildTriangles()
{
    for (;;) {
        // The pole pass reads the whole grid; other fields are sampled as the slabs go.
        if (m_sizeX >= 2 && mayJumpWithin(m_xmin, m_ymin, m_zmin, m_xmax, m_ymax, m_zmax)) {
            sampleGrid();
            if (m_sampled)
                markPoles();
        } else {
            m_layers.reset();
            m_sampled = true;
        }
        extractSurface();
        m_layers.reset();
        if ((m_sampled && m_extracted) || m_sizeX < 4)
            break;
        // Out of memory: half the points per axis with the same step, over the lower part of
        // the box, as when the grid does not fit in setRegion().
        std::vector<quint8>().swap(m_poles);
        m_gridWhole = false;
        m_sizeX /= 2;
        m_sizeY /= 2;
        m_sizeZ /= 2;
    }
}

bool MarchingCubes::mayJumpAlong(double, double, double, double, double, double)
{
    return false;
}

bool MarchingCubes::mayJumpWithin(double, double, double, double, double, double)
{
    return true;
}

// The edges whose sign change the field says may be a jump (a pole, a step) rather than a zero;
// on the whole grid that sampleGrid() keeps.
void MarchingCubes::markPoles()
{
    m_poles.clear();
    if (m_sizeX < 2 || !m_layers)
        return;
    const int size[3] = {m_sizeX, m_sizeY, m_sizeZ};
    const double steps[3] = {m_dx, m_dy, m_dz};
    for (int k = 0; k < m_sizeZ; ++k) {
        const double* here = m_layers->values(k);
        const double* above = k + 1 < m_sizeZ ? m_layers->values(k + 1) : nullptr;
        for (int j = 0; j < m_sizeY; ++j) {
            if (rowsAlike(j, k, 1, 0) && rowsAlike(j, k, 0, 1))
                continue;
            for (int i = 0; i < m_sizeX; ++i) {
                const int at[3] = {i, j, k};
                const size_t offset = size_t(j) * m_sizeX + i;
                const double* p = here + offset;
                for (int axis = 0; axis < 3; ++axis) {
                    if (at[axis] + 1 >= size[axis])
                        continue;
                    const double next = axis == 0 ? p[1] : axis == 1 ? p[m_sizeX] : above[offset];
                    const quint8 signHere = signOf(p[0]), signThere = signOf(next);
                    if (signHere == signThere || (signHere | signThere) != (Positive | Negative))
                        continue;
                    const double x = m_xmin + i * m_dx, y = m_ymin + j * m_dy, z = m_zmin + k * m_dz;
                    if (!mayJumpAlong(x, y, z, x + (axis == 0) * steps[0], y + (axis == 1) * steps[1],
                                      z + (axis == 2) * steps[2]))
                        continue;
                    if (m_poles.empty())
                        m_poles.assign(size_t(m_sizeX) * m_sizeY * m_sizeZ, 0);
                    m_poles[size_t(index(i, j, k))] |= quint8(1 << axis);
                }
            }
        }
    }
}

void MarchingCubes::sampleRow(const double* x, int count, double y, double z, double* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = valueAt(x[i], y, z);
}

void MarchingCubes::sampleLayer(const double* x, int nx, const double* y, int ny, double z,
                                double* out)
{
    for (int j = 0; j < ny; ++j)
        sampleRow(x, nx, y[j], z, out + size_t(j) * size_t(nx));
}

namespace {
std::atomic<int> processMaximumThreads { 0 };
}

int MarchingCubes::defaultMaximumThreads()
{
    return processMaximumThreads.load(std::memory_order_relaxed);
}

void MarchingCubes::setDefaultMaximumThreads(int threads)
{
    processMaximumThreads.store(qMax(0, threads), std::memory_order_relaxed);
}

// The threads an extraction of this grid uses.
int MarchingCubes::threadsFor() const
{
    if (m_sizeX <= SerialSamples)
        return 1;
    const int process = defaultMaximumThreads();
    const int threads = m_maximumThreads > 0 ? m_maximumThreads : process > 0 ? process : QThread::idealThreadCount();
    return qBound(1, threads, 256);
}

namespace {

// The cube layers of slab n of count.
inline int slabStart(int layers, int n, int count)
{
    return int(qint64(layers) * n / count);
}

} // namespace

// The buffers of layers an extraction that samples as it goes may hold. Beyond the layers the
// running slabs read are those a slab has read and its neighbour will: they are kept while
// the layers take at most LayerBytesPerPoint a grid point (or LayerBytesFloor on small grids)
// and sampled again beyond.
size_t MarchingCubes::layerBudget() const
{
    const size_t layerBytes = size_t(m_sizeX) * size_t(m_sizeY) * (sizeof(double) + 1);
    const double points = double(m_sizeX) * m_sizeY * m_sizeZ;
    return size_t(qMax(LayerBytesPerPoint * points, LayerBytesFloor) / double(layerBytes));
}

// A store of layers for an extraction in `slabs` slabs, or for the whole grid.
bool MarchingCubes::prepareLayers(bool keep, int threads)
{
    std::vector<std::pair<int, int>> reads;
    const int layers = m_sizeZ - 1;
    const int slabs = keep ? 1 : m_slabCount;
    try {
        if (keep)
            reads.emplace_back(0, m_sizeZ - 1);
        else
            for (int n = 0; n < slabs; ++n)
                reads.push_back(Slab::reads(slabStart(layers, n, slabs),
                                            slabStart(layers, n + 1, slabs), m_sizeZ));
        if (!allocationAllowed())
            throw std::bad_alloc();
        m_layers.reset(new Layers(this, keep));
    } catch (const std::bad_alloc&) {
        m_layers.reset();
        return false;
    }
    const size_t budget = m_layerBudget > 0 ? size_t(m_layerBudget) : layerBudget();
    if (!m_layers->prepare(reads, threads, keep ? 0 : budget)) {
        m_layers.reset();
        return false;
    }
    return true;
}

// Samples every layer of the grid, in parallel above 64 points per axis, and keeps them. When
// memory runs out the samples are incomplete (isComplete() says so).
void MarchingCubes::sampleGrid()
{
    m_sampled = true;
    m_layers.reset();
    if (m_sizeX < 2)
        return;
    int threads = threadsFor();
    for (;;) {
        m_sampled = prepareLayers(true, threads)
            && runParallel(pool(), m_sizeZ, threads, [&](int k) {
                   if (!m_layers->ensure(k))
                       throw std::bad_alloc();
               });
        // Workers and their evaluators take memory of their own: without them it may suffice.
        if (m_sampled || threads == 1)
            break;
        threads = 1;
    }
    if (m_sampled)
        m_peakSampleBytes = m_layers->bytes();
    else
        m_layers.reset();
}

// Places the edge vertices and tiles every cube of the grid, in more slabs than threads so
// that a thread that is done with its slab takes the next. Can be run again: it starts from an
// empty mesh. When memory runs out the mesh stays empty and isComplete() is false.
void MarchingCubes::extractSurface()
{
    m_slabs.clear();
    m_slabCount = 0;
    ScratchVector<MeshVertex>().swap(m_mergedVertices);
    ScratchVector<MeshTriangle>().swap(m_mergedTriangles);
    m_facesSettled = m_gathered = true;
    m_extracted = true;
    std::memset(m_subCaseCounts, 0, sizeof(m_subCaseCounts));
    if (m_sizeX < 2)
        return;
    if (!m_sampled) {
        m_extracted = false;
        return;
    }
    int threads = threadsFor();
    // Sampling as it goes, no more slabs at once than the layers they read fit in the budget.
    if (!m_layers)
        threads = qBound(1, int(layerBudget() / (ReadLayers + 1)), threads);
    const int layers = m_sizeZ - 1;
    const int slabs = threads == 1 ? 1 : qBound(1, qMin(layers / SlabLayers, SlabsPerThread * threads), 1024);
    m_extracted = extractSlabs(slabs, threads);
    // Slabs beside each other take more memory than one slab alone.
    if (!m_extracted && slabs > 1) {
        m_slabs.clear();
        m_extracted = extractSlabs(1, 1);
    }
    if (!m_extracted) {
        m_slabs.clear();
        m_slabCount = 0;
    }
}

bool MarchingCubes::extractSlabs(int slabs, int threads)
{
    const int layers = m_sizeZ - 1;
    const bool kept = m_layers != nullptr;
    m_slabCount = slabs;
    try {
        while (int(m_slabs.size()) < slabs) {
            if (!allocationAllowed())
                throw std::bad_alloc();
            m_slabs.emplace_back(new Slab(this));
        }
        if (!kept && !prepareLayers(false, threads))
            return false;
        const bool extracted = runParallel(pool(), slabs, threads, [&](int slab) {
            m_slabs[size_t(slab)]->extract(slabStart(layers, slab, slabs),
                                           slabStart(layers, slab + 1, slabs), slab + 1 == slabs);
        });
        m_peakSampleBytes = m_layers ? m_layers->bytes() : 0;
        m_resampledLayers = m_layers ? m_layers->resampled() : 0;
        if (!kept)
            m_layers.reset();
        if (!extracted)
            return false;
        for (int n = 0; n < slabs; ++n)
            if (!m_slabs[size_t(n)]->complete)
                return false;
    } catch (const std::bad_alloc&) {
        if (!kept)
            m_layers.reset();
        return false;
    }
    for (int n = 0; n < slabs; ++n) {
        const Slab& slab = *m_slabs[size_t(n)];
        for (int s = 0; s < SubCaseCount; ++s)
            for (int v = 0; v < 12; ++v)
                m_subCaseCounts[s][v] += slab.subCaseCounts[s][v];
    }
    m_facesSettled = slabs == 1;
    m_gathered = false;
    return true;
}

// True when the rows (j, k) and (j + dj, k + dk) have one and the same sign throughout (or the
// second lies outside the grid), so that no edge between them is crossed.
bool MarchingCubes::rowsAlike(int j, int k, int dj, int dk) const
{
    const quint8 sign = m_rowSigns[j + k * m_sizeY];
    if (sign == 0xff)
        return false;
    if (j + dj >= m_sizeY || k + dk >= m_sizeZ)
        return true;
    return m_rowSigns[j + dj + (k + dk) * m_sizeY] == sign;
}

// Whether the last update's mesh is the whole surface over the whole box: false when memory
// ran short, so that the grid was made smaller or the mesh is missing.
bool MarchingCubes::isComplete() const
{
    return m_gridWhole && m_sampled && m_extracted;
}

QThreadPool* MarchingCubes::pool() const
{
    return m_pool ? m_pool : defaultPool();
}

namespace {

// The corners of the one or two triangles of a face cover, sorted, -1 where there are fewer
// than six. A cover has at most two triangles: the bound lets the compiler see that the sort
// stays inside `out`.
void sortedVertices(const MeshTriangle* triangles, const int* list, int count, int out[6])
{
    int n = 0;
    for (int t = 0; t < count && t < 2; ++t) {
        const MeshTriangle& triangle = triangles[list[t]];
        out[n++] = triangle.v1;
        out[n++] = triangle.v2;
        out[n++] = triangle.v3;
    }
    std::sort(out, out + n);
    std::fill(out + n, out + 6, -1);
}

// Whether two covers of one face are the same polygon: one triangle each, or the same four
// corners split either way.
bool sameCover(const MeshTriangle* theirTriangles, const int* theirs,
               const MeshTriangle* myTriangles, const int* mine, int count)
{
    int a[6], b[6];
    sortedVertices(theirTriangles, theirs, count, a);
    sortedVertices(myTriangles, mine, count, b);
    std::unique(a, a + 6);
    std::unique(b, b + 6);
    return std::equal(a, a + 4, b);
}

// The vertex indexes of a triangle of one slab in the numbering of all slabs' edge vertices:
// those of the next slab's first layer follow the slab's own. Centre vertices keep their mark.
MeshTriangle acrossSlabs(MeshTriangle t, int own, int above)
{
    for (int* v : { &t.v1, &t.v2, &t.v3 })
        if (!(*v & CentreFlag))
            *v = (*v & NextFlag ? above : own) + (*v & IndexMask);
    return t;
}

} // namespace

// Flat covers on the faces between two slabs: the earlier slab's cube noted its cover first.
// Each face between slabs is settled on its own, in parallel; a triangle lies in one face only.
void MarchingCubes::settleSlabFaces()
{
    if (m_facesSettled)
        return;
    m_facesSettled = true;
    const int count = m_slabCount;
    std::vector<int> edgeStart(size_t(count) + 1);
    for (int n = 0; n < count; ++n)
        edgeStart[size_t(n) + 1] = edgeStart[size_t(n)] + m_slabs[size_t(n)]->vertexCount;
    runParallel(pool(), count - 1, threadsFor(), [&](int boundary) {
        const int n = boundary + 1;
        Slab& earlier = *m_slabs[size_t(n) - 1];
        Slab& later = *m_slabs[size_t(n)];
        for (const auto& entry : later.faceTriangles) {
            const auto it = earlier.faceTriangles.find(entry.first);
            if (it == earlier.faceTriangles.end() || it->second.count != entry.second.count)
                continue;
            MeshTriangle theirs[2], mine[2];
            const int list[2] = { 0, 1 };
            for (int t = 0; t < entry.second.count; ++t) {
                theirs[t] = acrossSlabs(earlier.triangles[it->second.triangles[t]],
                                        edgeStart[size_t(n) - 1], edgeStart[size_t(n)]);
                mine[t] = acrossSlabs(later.triangles[entry.second.triangles[t]],
                                      edgeStart[size_t(n)], edgeStart[size_t(n) + 1]);
            }
            if (!sameCover(theirs, list, mine, list, entry.second.count))
                continue;
            for (int t = 0; t < entry.second.count; ++t) {
                later.triangles[entry.second.triangles[t]].v1 = -1;
                earlier.triangles[it->second.triangles[t]].v1 = -1;
            }
        }
    });
}

// The prefix sums of a mesh written from the slabs: per slab, where its kept edge vertices,
// centre vertices and triangles start; and, when some vertex is left out, the new index of
// each vertex of each slab (-1 for one left out).
struct MeshLayout
{
    std::vector<int> edgeStart, centreStart, triangleStart;
    std::vector<std::vector<int>> edgeIndex, centreIndex;
    bool renumbered = false;
};

namespace {

// Sizes `v` to `count` elements. The first touch of fresh pages costs the kernel's fault and
// zeroing, and the vector's own zeroing is serial: the pages are touched in parallel first, so
// that the serial pass finds them in place.
template<typename T>
void sizedInParallel(QThreadPool* pool, int threads, QVector<T>& v, int count)
{
    v.reserve(count);
    const size_t bytes = size_t(count) * sizeof(T);
    const size_t Piece = size_t(1) << 20;
    const int pieces = int((bytes + Piece - 1) / Piece);
    char* const raw = reinterpret_cast<char*>(v.data());
    if (pieces > 1 && threads > 1)
        runParallel(pool, pieces, threads, [&](int n) {
            std::memset(raw + size_t(n) * Piece, 0, qMin(Piece, bytes - size_t(n) * Piece));
        });
    v.resize(count);
}

} // namespace

// Gathers the mesh for vertices() and triangles(): every vertex, the cancelled triangles
// dropped.
void MarchingCubes::gatherMesh()
{
    if (m_gathered)
        return;
    m_gathered = true;
    settleSlabFaces();
    const int count = m_slabCount;
    std::vector<int> edgeStart(size_t(count) + 1), centreStart(size_t(count) + 1),
        triangleStart(size_t(count) + 1);
    for (int n = 0; n < count; ++n) {
        const Slab& slab = *m_slabs[size_t(n)];
        edgeStart[size_t(n) + 1] = edgeStart[size_t(n)] + slab.vertexCount;
        centreStart[size_t(n) + 1] = centreStart[size_t(n)] + slab.centreCount;
        int kept = 0;
        for (int t = 0; t < slab.triangleCount; ++t)
            kept += slab.triangles[t].v1 >= 0;
        triangleStart[size_t(n) + 1] = triangleStart[size_t(n)] + kept;
    }
    const int centreBase = edgeStart[size_t(count)];
    m_mergedVertices.resize(size_t(centreBase) + size_t(centreStart[size_t(count)]));
    m_mergedTriangles.resize(size_t(triangleStart[size_t(count)]));
    for (int n = 0; n < count; ++n) {
        const Slab& slab = *m_slabs[size_t(n)];
        for (int v = 0; v < slab.vertexCount; ++v)
            m_mergedVertices[size_t(edgeStart[size_t(n)] + v)] = slab.vertices[size_t(v)];
        for (int v = 0; v < slab.centreCount; ++v)
            m_mergedVertices[size_t(centreBase + centreStart[size_t(n)] + v)] = slab.centres[size_t(v)];
        MeshTriangle* out = m_mergedTriangles.data() + triangleStart[size_t(n)];
        for (int t = 0; t < slab.triangleCount; ++t) {
            MeshTriangle triangle = slab.triangles[t];
            if (triangle.v1 < 0)
                continue;
            triangle = acrossSlabs(triangle, edgeStart[size_t(n)], edgeStart[size_t(n) + 1]);
            for (int* v : { &triangle.v1, &triangle.v2, &triangle.v3 })
                if (*v & CentreFlag)
                    *v = centreBase + centreStart[size_t(n)] + (*v & IndexMask);
            *out++ = triangle;
        }
    }
}

int MarchingCubes::vertexCount() const
{
    const_cast<MarchingCubes*>(this)->gatherMesh();
    return int(m_mergedVertices.size());
}

int MarchingCubes::triangleCount() const
{
    const_cast<MarchingCubes*>(this)->gatherMesh();
    return int(m_mergedTriangles.size());
}

const MeshVertex* MarchingCubes::vertices() const
{
    const_cast<MarchingCubes*>(this)->gatherMesh();
    return m_mergedVertices.data();
}

const MeshTriangle* MarchingCubes::triangles() const
{
    const_cast<MarchingCubes*>(this)->gatherMesh();
    return m_mergedTriangles.data();
}

// The mesh as the surface keeps it, written by the slabs in parallel at the places the prefix
// sums of their counts give: all edge vertices in grid order, then the centre vertices in cube
// order, and the triangles in cube order.
bool MarchingCubes::writeMesh(QVector<QVector3D>& vertices, QVector<QVector3D>& normals,
                              QVector<unsigned int>& indexes)
{
    vertices.clear();
    normals.clear();
    indexes.clear();
    const int count = m_slabCount;
    if (count == 0)
        return true;
    const int threads = threadsFor();
    try {
        settleSlabFaces();
        MeshLayout layout;
        layout.edgeStart.resize(size_t(count) + 1);
        layout.centreStart.resize(size_t(count) + 1);
        layout.triangleStart.resize(size_t(count) + 1);
        std::vector<int> keptEdges(static_cast<size_t>(count)), keptCentres(static_cast<size_t>(count)),
            keptTriangles(static_cast<size_t>(count));
        // Which vertices have a place.
        if (!runParallel(pool(), count, threads, [&](int n) {
                const Slab& slab = *m_slabs[size_t(n)];
                int edges = 0, centres = 0;
                for (int v = 0; v < slab.vertexCount; ++v)
                    edges += isStored(slab.vertices[v]);
                for (int v = 0; v < slab.centreCount; ++v)
                    centres += isStored(slab.centres[v]);
                keptEdges[size_t(n)] = edges;
                keptCentres[size_t(n)] = centres;
            }))
            throw std::bad_alloc();
        for (int n = 0; n < count; ++n) {
            const Slab& slab = *m_slabs[size_t(n)];
            layout.renumbered = layout.renumbered || keptEdges[size_t(n)] != slab.vertexCount
                || keptCentres[size_t(n)] != slab.centreCount;
            layout.edgeStart[size_t(n) + 1] = layout.edgeStart[size_t(n)] + keptEdges[size_t(n)];
            layout.centreStart[size_t(n) + 1] = layout.centreStart[size_t(n)] + keptCentres[size_t(n)];
        }
        const int centreBase = layout.edgeStart[size_t(count)];
        const size_t total = size_t(centreBase) + size_t(layout.centreStart[size_t(count)]);
        if (total > size_t(IndexMask) || !allocationAllowed())
            throw std::bad_alloc();
        if (layout.renumbered) {
            layout.edgeIndex.resize(size_t(count));
            layout.centreIndex.resize(size_t(count));
        }
        sizedInParallel(pool(), threads, vertices, int(total));
        sizedInParallel(pool(), threads, normals, int(total));
        QVector3D* const points = vertices.data();
        QVector3D* const pointNormals = normals.data();
        const auto place = [&](const MeshVertex& v, int at) {
            points[at] = QVector3D(v.x, v.y, v.z);
            pointNormals[at] = QVector3D(v.nx, v.ny, v.nz);
        };
        // The vertices, and the new index of each when some are left out.
        if (!runParallel(pool(), count, threads, [&](int n) {
                const Slab& slab = *m_slabs[size_t(n)];
                int edge = layout.edgeStart[size_t(n)];
                int centre = centreBase + layout.centreStart[size_t(n)];
                if (!layout.renumbered) {
                    for (int v = 0; v < slab.vertexCount; ++v)
                        place(slab.vertices[v], edge++);
                    for (int v = 0; v < slab.centreCount; ++v)
                        place(slab.centres[v], centre++);
                    return;
                }
                std::vector<int>& edgeIndex = layout.edgeIndex[size_t(n)];
                std::vector<int>& centreIndex = layout.centreIndex[size_t(n)];
                if (!resized(edgeIndex, size_t(slab.vertexCount)) || !resized(centreIndex, size_t(slab.centreCount)))
                    throw std::bad_alloc();
                for (int v = 0; v < slab.vertexCount; ++v) {
                    const bool kept = isStored(slab.vertices[v]);
                    edgeIndex[size_t(v)] = kept ? edge : -1;
                    if (kept)
                        place(slab.vertices[v], edge++);
                }
                for (int v = 0; v < slab.centreCount; ++v) {
                    const bool kept = isStored(slab.centres[v]);
                    centreIndex[size_t(v)] = kept ? centre : -1;
                    if (kept)
                        place(slab.centres[v], centre++);
                }
            }))
            throw std::bad_alloc();
        // The slabs' vertices are written: their memory is free for the indexes.
        for (int n = 0; n < count; ++n) {
            m_slabs[size_t(n)]->vertices = Chunks<MeshVertex>();
            m_slabs[size_t(n)]->centres = Chunks<MeshVertex>();
        }
        // The new index of a vertex of slab n's triangles.
        const auto newIndex = [&](int n, int v) {
            if (v & CentreFlag)
                return layout.renumbered ? layout.centreIndex[size_t(n)][size_t(v & IndexMask)]
                                         : centreBase + layout.centreStart[size_t(n)] + (v & IndexMask);
            const int slab = v & NextFlag ? n + 1 : n;
            return layout.renumbered ? layout.edgeIndex[size_t(slab)][size_t(v & IndexMask)]
                                     : layout.edgeStart[size_t(slab)] + (v & IndexMask);
        };
        const auto kept = [&](int n, const MeshTriangle& t) {
            return t.v1 >= 0
                && (!layout.renumbered
                    || (newIndex(n, t.v1) >= 0 && newIndex(n, t.v2) >= 0 && newIndex(n, t.v3) >= 0));
        };
        if (!runParallel(pool(), count, threads, [&](int n) {
                const Slab& slab = *m_slabs[size_t(n)];
                int triangles = 0;
                for (int t = 0; t < slab.triangleCount; ++t)
                    triangles += kept(n, slab.triangles[t]);
                keptTriangles[size_t(n)] = triangles;
            }))
            throw std::bad_alloc();
        for (int n = 0; n < count; ++n)
            layout.triangleStart[size_t(n) + 1] = layout.triangleStart[size_t(n)] + keptTriangles[size_t(n)];
        const size_t triangles = size_t(layout.triangleStart[size_t(count)]);
        if (3 * triangles > size_t(std::numeric_limits<int>::max()) || !allocationAllowed())
            throw std::bad_alloc();
        sizedInParallel(pool(), threads, indexes, int(3 * triangles));
        unsigned* const out = indexes.data();
        if (!runParallel(pool(), count, threads, [&](int n) {
                const Slab& slab = *m_slabs[size_t(n)];
                unsigned* o = out + 3 * size_t(layout.triangleStart[size_t(n)]);
                for (int t = 0; t < slab.triangleCount; ++t) {
                    const MeshTriangle& triangle = slab.triangles[t];
                    if (!kept(n, triangle))
                        continue;
                    *o++ = unsigned(newIndex(n, triangle.v1));
                    *o++ = unsigned(newIndex(n, triangle.v2));
                    *o++ = unsigned(newIndex(n, triangle.v3));
                }
            }))
            throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        vertices = QVector<QVector3D>();
        normals = QVector<QVector3D>();
        indexes = QVector<unsigned int>();
        m_slabs.clear();
        m_slabCount = 0;
        return false;
    }
    m_slabs.clear();
    m_slabCount = 0;
    return true;
}

size_t MarchingCubes::bytesHeld() const
{
    size_t bytes = m_rowSigns.capacity() + (m_layers ? m_layers->bytes() : 0);
    for (const auto& slab : m_slabs)
        bytes += slab->scratchBytes();
    return bytes;
}

void MarchingCubes::Slab::extract(int k0, int k1, bool last)
{
    vertexCount = nextCount = centreCount = triangleCount = 0;
    cancelled = 0;
    complete = false;
    m_failed = false;
    m_windowStart = 0;
    std::memset(subCaseCounts, 0, sizeof(subCaseCounts));
    faceTriangles.clear();
    m_cubeFaceTriangleCount = 0;
    const std::pair<int, int> range = reads(k0, k1, mc->m_sizeZ);
    m_read = m_released = range.first;
    m_readEnd = range.second + 1;
    struct Done
    {
        Slab* slab;
        ~Done() { slab->letGo(); }
    } done { this };

    const size_t plane = size_t(mc->m_sizeX) * size_t(mc->m_sizeY);
    if (!resized(m_edgeIndexes, 2 * plane) || !resized(m_edgeBits, 2 * plane)
        || !resized(m_rowBits, 2 * size_t(mc->m_sizeX)))
        return;
    vertices = Chunks<MeshVertex>();
    centres = Chunks<MeshVertex>();
    triangles = Chunks<MeshTriangle>();
    if (!m_window.reserve(1024) || !m_next.reserve(1024))
        return;
    // Samples up to layer k (inclusive) ready.
    const auto readTo = [this](int k) {
        for (k = qMin(k + 1, m_readEnd); m_read < k; ++m_read)
            if (!mc->m_layers->ensure(m_read))
                return false;
        return true;
    };

    LayerEdges lower = { m_edgeIndexes.data(), m_edgeBits.data() };
    LayerEdges upper = { lower.first + plane, lower.crossed + plane };
    if (!readTo(k0 + 2))
        return;
    placeLayer(k0, lower, m_window, vertexCount, m_windowStart, 0);
    for (int k = k0; k < k1 && !m_failed; ++k) {
        if (!readTo(k + 3))
            return;
        const int upperStart = vertexCount;
        if (k + 1 == k1 && !last)
            placeLayer(k + 1, upper, m_next, nextCount, 0, NextFlag);
        else
            placeLayer(k + 1, upper, m_window, vertexCount, m_windowStart, 0);
        processLayer(k, lower, upper);
        // The layer k's vertices are done with; those of k + 1 move to the front.
        if (m_failed || !storeVertices(upperStart))
            return;
        std::swap(lower, upper);
        for (; m_released <= k && m_released < m_readEnd; ++m_released)
            mc->m_layers->release(m_released, true);
    }
    if (m_failed || (last && !storeVertices(vertexCount)))
        return;
    // The slab's part of the mesh stays until it is written: without the room to grow.
    letGo();
    complete = true;
}

// Stores the window's vertices up to slab index `end` in single precision and keeps the rest.
bool MarchingCubes::Slab::storeVertices(int end)
{
    const int stored = end - m_windowStart;
    const int first = m_windowStart;
    if (!vertices.reserve(size_t(end)))
        return false;
    for (int v = 0; v < stored; ++v)
        vertices[size_t(first + v)] = ::stored(m_window.data[v]);
    const int left = vertexCount - end;
    if (left > 0)
        std::memmove(m_window.data, m_window.data + stored, size_t(left) * sizeof(EdgeVertex));
    m_windowStart = end;
    return true;
}

// The scratch of the slab and its layers of samples let go.
void MarchingCubes::Slab::letGo()
{
    if (mc->m_layers)
        for (; m_released < m_readEnd; ++m_released)
            mc->m_layers->release(m_released, m_released < m_read);
    ScratchVector<int>().swap(m_edgeIndexes);
    ScratchVector<quint8>().swap(m_edgeBits);
    ScratchVector<quint8>().swap(m_rowBits);
    m_window = Buffer<EdgeVertex>();
    m_next = Buffer<EdgeVertex>();
}

// A vertex goes on every grid edge of layer k whose ends have opposite signs; edges holds the
// three planes of the layer's edge indexes, written only where there is a vertex (the cubes
// know from their corner signs which edges have one). A NaN sample counts as
// positive towards its upper neighbours, so that it makes no vertex towards a positive one.
// The vertices go to target from slab index `base`. For the first layer of the next slab
// (flag NextFlag) the edges along z are only numbered: no cube of this slab reads them.
void MarchingCubes::Slab::placeLayer(int k, LayerEdges edges, Buffer<EdgeVertex>& target, int& count,
                                     int base, int flag)
{
    const int sx = mc->m_sizeX, sy = mc->m_sizeY, sz = mc->m_sizeZ;
    const bool above = k + 1 < sz;
    const double dx = mc->m_dx, dy = mc->m_dy, dz = mc->m_dz;
    const double xmin = mc->m_xmin, ymin = mc->m_ymin, zmin = mc->m_zmin;
    const Layers& layers = *mc->m_layers;
    const double* const below = k > 0 ? layers.values(k - 1) : nullptr;
    const double* const here = layers.values(k);
    const double* const up = above ? layers.values(k + 1) : nullptr;
    const double* const up2 = k + 2 < sz && flag == 0 ? layers.values(k + 2) : nullptr;
    const quint8* const signs = layers.signs(k);
    const quint8* const signsAbove = above ? layers.signs(k + 1) : nullptr;
    // Central differences in index units, one-sided at the first and last index; raw samples.
    // `layer` holds the point, `lowerLayer` and `upperLayer` the layers beside it.
    const auto gradient = [&](const double* lowerLayer, const double* layer, const double* upperLayer,
                              size_t at, int i, int j, int kk, double g[3]) {
        const double* p = layer + at;
        if (i == 0)
            g[0] = p[1] - p[0];
        else if (i == sx - 1)
            g[0] = p[0] - p[-1];
        else
            g[0] = (p[1] - p[-1]) / 2;
        if (j == 0)
            g[1] = p[sx] - p[0];
        else if (j == sy - 1)
            g[1] = p[0] - p[-sx];
        else
            g[1] = (p[sx] - p[-sx]) / 2;
        if (kk == 0)
            g[2] = upperLayer[at] - p[0];
        else if (kk == sz - 1)
            g[2] = p[0] - lowerLayer[at];
        else
            g[2] = (upperLayer[at] - lowerLayer[at]) / 2;
    };
    quint8* bits = m_rowBits.data();
    const int first = count;
    for (int j = 0; j < sy; ++j) {
        if (mc->rowsAlike(j, k, 0, 0) && mc->rowsAlike(j, k, 1, 0) && mc->rowsAlike(j, k, 0, 1))
            continue;
        const size_t row = size_t(j) * sx;
        const quint8* s = signs + row;
        const double* g = here + row;
        const bool upRow = j + 1 < sy;
        const double y = j * dy + ymin, z = k * dz + zmin;
        // Which edges from each point are crossed: bit 0 along x, 1 along y, 2 along z.
        std::memset(bits, 0, size_t(sx));
        markCrossings(s, s + 1, sx - 1, 1, bits);
        if (upRow)
            markCrossings(s, s + sx, sx, 2, bits);
        if (above)
            markCrossings(s, signsAbove + row, sx, 4, bits);
        for (int i = 0; i < sx; ++i) {
            if (!bits[i]) {
                // Skip eight points at a time where none is crossed.
                quint64 word;
                while (i + 8 <= sx && (std::memcpy(&word, bits + i, 8), word == 0))
                    i += 8;
                while (i < sx && !bits[i])
                    ++i;
                if (i == sx)
                    break;
            }
            for (int axis = 0; axis < 3; ++axis) {
                if ((bits[i] >> axis & 1) && mc->isPoleEdge(i, j, k, axis))
                    bits[i] &= quint8(~(1 << axis));
            }
            if (!bits[i])
                continue;
            const bool alongX = bits[i] & 1, alongY = bits[i] & 2, alongZ = bits[i] & 4;
            const int needed = count + alongX + alongY + alongZ;
            if (!target.reserve(size_t(needed - base)) || needed > IndexMask) {
                m_failed = true;
                return;
            }
            edges.first[row + i] = count | flag;
            edges.crossed[row + i] = bits[i];
            const double c0 = nearZeroRule(g[i]);
            double g0[3];
            gradient(below, here, up, row + i, i, j, k, g0);
            const auto add = [&](int axis, double c1, const double* layer, const double* lowerLayer,
                                 const double* upperLayer, size_t at, int ni, int nj, int nk) {
                const double u = c0 / (c0 - c1);
                EdgeVertex& vertex = target.data[count - base];
                vertex.x = (i + (axis == 0 ? u : 0.0)) * dx + xmin;
                vertex.y = axis == 1 ? (j + u) * dy + ymin : y;
                vertex.z = axis == 2 ? (k + u) * dz + zmin : z;
                double g1[3];
                gradient(lowerLayer, layer, upperLayer, at, ni, nj, nk, g1);
                // Normalised for the whole layer at its end.
                vertex.nx = u * g1[0] + (1 - u) * g0[0];
                vertex.ny = u * g1[1] + (1 - u) * g0[1];
                vertex.nz = u * g1[2] + (1 - u) * g0[2];
                ++count;
            };
            if (alongX)
                add(0, nearZeroRule(g[i + 1]), here, below, up, row + i + 1, i + 1, j, k);
            if (alongY)
                add(1, nearZeroRule(g[i + sx]), here, below, up, row + i + sx, i, j + 1, k);
            if (alongZ) {
                if (flag == 0) {
                    add(2, nearZeroRule(up[row + i]), up, here, up2, row + i, i, j, k + 1);
                } else {
                    target.data[count - base] = EdgeVertex { 0, 0, 0, 0, 0, 0 };
                    ++count;
                }
            }
        }
    }
    normaliseNormals(target.data + (first - base), count - first);
}

void MarchingCubes::Slab::processLayer(int k, LayerEdges lower, LayerEdges upper)
{
    const int sx = mc->m_sizeX, sy = mc->m_sizeY;
    const Layers& layers = *mc->m_layers;
    const double* const values = layers.values(k);
    const double* const valuesAbove = layers.values(k + 1);
    const quint8* const signs = layers.signs(k);
    const quint8* const signsAbove = layers.signs(k + 1);
    for (int j = 0; j + 1 < sy; ++j) {
        if (mc->rowsAlike(j, k, 0, 0) && mc->rowsAlike(j, k, 1, 0) && mc->rowsAlike(j, k, 0, 1)
            && mc->rowsAlike(j, k, 1, 1))
            continue;
        for (int code = 0; code < 12; ++code) {
            const int* cell = EdgeCells[code];
            const LayerEdges& edges = cell[2] ? upper : lower;
            const size_t at = size_t(j + cell[1]) * sx + size_t(cell[0]);
            m_rowFirst[code] = edges.first + at;
            m_rowCrossed[code] = edges.crossed + at;
        }
        const size_t row = size_t(j) * sx;
        const quint8* s0 = signs + row;
        const quint8* s3 = s0 + sx;
        const quint8* s4 = signsAbove + row;
        const quint8* s7 = s4 + sx;
        const double* g = values + row;
        const double* gAbove = valuesAbove + row;
        m_j = j;
        m_k = k;
        quint8* entries = m_rowBits.data();
        quint8* signless = entries + sx;
        cubeEntries(s0, s3, s4, s7, sx - 1, entries, signless);
        for (int i = 0; i + 1 < sx; ++i) {
            const int entry = entries[i];
            if (entry == 0 || entry == 255)
                continue;
            if (signless[i]) {
                // A NaN corner: an edge has a vertex when its upper end is negative and its
                // lower end is not, or its upper end positive and its lower end negative.
                const quint8 corner[8] = { s0[i], s0[i + 1], s3[i + 1], s3[i],
                                           s4[i], s4[i + 1], s7[i + 1], s7[i] };
                m_edgeMask = 0;
                for (int code = 0; code < 12; ++code) {
                    const quint8 lower = corner[EdgeCorners[code][0]];
                    const quint8 upper = corner[EdgeCorners[code][1]];
                    if (upper == Negative ? lower != Negative : upper == Positive && lower == Negative)
                        m_edgeMask |= 1 << code;
                }
            } else {
                m_edgeMask = CrossedEdges[entry];
            }
            // No surface through a pole: the cubes around such an edge are left empty.
            bool pole = false;
            for (int code = 0; code < 12 && !pole; ++code) {
                const int* cell = EdgeCells[code];
                pole = (m_edgeMask >> code & 1)
                    && mc->isPoleEdge(i + cell[0], j + cell[1], k + cell[2], cell[3]);
            }
            if (pole)
                continue;
            m_i = i;
            m_lutEntry = quint8(entry);
            m_samples = g + i;
            m_samplesAbove = gAbove + i;
            classifyCube();
            if (m_cubeFaceTriangleCount)
                matchFaceTriangles();
        }
    }
}

// The case procedure of Marching Cubes 33: ambiguous faces and interiors are resolved by the
// tests the tables name, and the resulting sub-case gives the tiling row.
void MarchingCubes::Slab::classifyCube()
{
    m_case = quint8(cases[m_lutEntry][0]);
    m_config = quint8(cases[m_lutEntry][1]);
    m_subconfig = 0;
    m_centre = -1;
    const int c = m_config;
    // The cases with face or interior tests read the corner values.
    const int Tested = 1 << 3 | 1 << 4 | 1 << 6 | 1 << 7 | 1 << 10 | 1 << 12 | 1 << 13;
    if (Tested >> m_case & 1) {
        const int sx = mc->m_sizeX;
        const double* n = m_samples;
        const double* a = m_samplesAbove;
        m_cube[0] = nearZeroRule(n[0]);
        m_cube[1] = nearZeroRule(n[1]);
        m_cube[2] = nearZeroRule(n[sx + 1]);
        m_cube[3] = nearZeroRule(n[sx]);
        m_cube[4] = nearZeroRule(a[0]);
        m_cube[5] = nearZeroRule(a[1]);
        m_cube[6] = nearZeroRule(a[sx + 1]);
        m_cube[7] = nearZeroRule(a[sx]);
    }

    switch (m_case) {
    case 1:
        addTriangles(tiling1[c], 1, Case1);
        break;
    case 2:
        addTriangles(tiling2[c], 2, Case2);
        break;
    case 3:
        if (testFace(test3[c]))
            addTriangles(tiling3_2[c], 4, Case3_2);
        else
            addTriangles(tiling3_1[c], 2, Case3_1);
        break;
    case 4:
        if (testInterior(test4[c]))
            addTriangles(tiling4_1[c], 2, Case4_1);
        else
            addTriangles(tiling4_2[c], 6, Case4_2);
        break;
    case 5:
        addTriangles(tiling5[c], 3, Case5);
        break;
    case 6:
        if (testFace(test6[c][0]))
            addTriangles(tiling6_2[c], 5, Case6_2);
        else if (testInterior(test6[c][1]))
            addTriangles(tiling6_1_1[c], 3, Case6_1_1);
        else
            addTriangles(tiling6_1_2[c], 9, Case6_1_2);
        break;
    case 7:
        if (testFace(test7[c][0]))
            m_subconfig += 1;
        if (testFace(test7[c][1]))
            m_subconfig += 2;
        if (testFace(test7[c][2]))
            m_subconfig += 4;
        switch (m_subconfig) {
        case 0:
            addTriangles(tiling7_1[c], 3, Case7_1);
            break;
        case 1:
        case 2:
        case 4:
            addTriangles(tiling7_2[c][m_subconfig >> 1], 5, Case7_2, m_subconfig >> 1);
            break;
        case 3:
        case 5:
        case 6:
            addTriangles(tiling7_3[c][(m_subconfig >> 1) - 1], 9, Case7_3, (m_subconfig >> 1) - 1);
            break;
        default:
            if (testInterior(test7[c][3]))
                addTriangles(tiling7_4_2[c], 9, Case7_4_2);
            else
                addTriangles(tiling7_4_1[c], 5, Case7_4_1);
        }
        break;
    case 8:
        addTriangles(tiling8[c], 2, Case8);
        break;
    case 9:
        addTriangles(tiling9[c], 4, Case9);
        break;
    case 10:
        if (testFace(test10[c][0])) {
            if (testFace(test10[c][1]))
                addTriangles(tiling10_1_1_[c], 4, Case10_1_1_);
            else
                addTriangles(tiling10_2[c], 8, Case10_2);
        } else if (testFace(test10[c][1])) {
            addTriangles(tiling10_2_[c], 8, Case10_2_);
        } else if (testInterior(test10[c][2])) {
            addTriangles(tiling10_1_1[c], 4, Case10_1_1);
        } else {
            addTriangles(tiling10_1_2[c], 8, Case10_1_2);
        }
        break;
    case 11:
        addTriangles(tiling11[c], 4, Case11);
        break;
    case 12:
        if (testFace(test12[c][0])) {
            if (testFace(test12[c][1]))
                addTriangles(tiling12_1_1_[c], 4, Case12_1_1_);
            else
                addTriangles(tiling12_2[c], 8, Case12_2);
        } else if (testFace(test12[c][1])) {
            addTriangles(tiling12_2_[c], 8, Case12_2_);
        } else if (testInterior(test12[c][2])) {
            addTriangles(tiling12_1_1[c], 4, Case12_1_1);
        } else {
            addTriangles(tiling12_1_2[c], 8, Case12_1_2);
        }
        break;
    case 13: {
        for (int f = 0; f < 6; ++f)
            if (testFace(test13[c][f]))
                m_subconfig += 1 << f;
        const int sub = subConfiguration13();
        if (sub < 0)
            break;
        if (sub == 0) {
            addTriangles(tiling13_1[c], 4, Case13_1);
        } else if (sub <= 6) {
            addTriangles(tiling13_2[c][sub - 1], 6, Case13_2, sub - 1);
        } else if (sub <= 18) {
            addTriangles(tiling13_3[c][sub - 7], 10, Case13_3, sub - 7);
        } else if (sub <= 22) {
            addTriangles(tiling13_4[c][sub - 19], 12, Case13_4, sub - 19);
        } else if (sub <= 26) {
            // The interior test reads its reference edge from the row of this sub-case.
            m_subconfig = quint8(sub - 23);
            if (testInterior(test13[c][6]))
                addTriangles(tiling13_5_1[c][m_subconfig], 6, Case13_5_1, m_subconfig);
            else
                addTriangles(tiling13_5_2[c][m_subconfig], 10, Case13_5_2, m_subconfig);
        } else if (sub <= 38) {
            addTriangles(tiling13_3_[c][sub - 27], 10, Case13_3_, sub - 27);
        } else if (sub <= 44) {
            addTriangles(tiling13_2_[c][sub - 39], 6, Case13_2_, sub - 39);
        } else {
            addTriangles(tiling13_1_[c], 4, Case13_1_);
        }
        break;
    }
    case 14:
        addTriangles(tiling14[c], 4, Case14);
        break;
    default:
        break;
    }
}

// The face's decider A·C − B·D, and how far it lies from a tie relative to its terms.
double MarchingCubes::Slab::faceDecider(int face, double* margin) const
{
    const int* corners = FaceCorners[std::abs(face) - 1];
    const double A = m_cube[corners[0]], B = m_cube[corners[1]];
    const double C = m_cube[corners[2]], D = m_cube[corners[3]];
    const double decider = A * C - B * D;
    if (margin)
        *margin = std::fabs(decider) / (std::fabs(A * C) + std::fabs(B * D));
    return decider;
}

// True when the face's contour joins the corners of the positive side as the face's sign says:
// the asymptotic decider of the face, inverted for a negative face number.
bool MarchingCubes::Slab::testFace(int face) const
{
    const int* corners = FaceCorners[std::abs(face) - 1];
    return face * m_cube[corners[0]] * faceDecider(face) >= 0;
}

// The row of case 13 for the face tests in m_subconfig. The six tests depend on each other, and
// the combinations the table marks -1 cannot arise from exact corner values; rounding makes them
// arise on faces whose decider is all but zero (a field such as sin x·sin y·sin z has a zero
// decider on every face). Such a combination takes the nearest valid one: the least decided
// face read the other way. -1 when no single face makes it valid.
int MarchingCubes::Slab::subConfiguration13()
{
    if (subconfig13[m_subconfig] >= 0)
        return subconfig13[m_subconfig];
    int best = -1;
    double bestMargin = 0;
    for (int f = 0; f < 6; ++f) {
        const int other = m_subconfig ^ (1 << f);
        if (subconfig13[other] < 0)
            continue;
        double margin = 0;
        faceDecider(test13[m_config][f], &margin);
        if (best < 0 || margin < bestMargin) {
            best = other;
            bestMargin = margin;
        }
    }
    if (best < 0)
        return -1;
    m_subconfig = quint8(best);
    return subconfig13[best];
}

// Whether the cube's interior joins the components the sub-case separates, tested on the plane
// through the saddle of the trilinear field (cases 4 and 10), on the slices parallel to the
// ambiguous faces (cases 6, 7 and 12) or at the critical points of the field (case 13); the
// answer is expressed relative to the sign the table gives.
bool MarchingCubes::Slab::testInterior(int sign) const
{
    const double* v = m_cube;
    if (m_case == 6 || m_case == 7 || m_case == 12) {
        // The published test for these cases looks at the slice through the crossing on a
        // reference edge, where the signs a tunnel needs contradict the failed face tests: it
        // never finds the tunnels of 6.1.2, 7.4.2 and 12.1.2. A tunnel exists when a slice
        // parallel to an ambiguous face joins the parts that the face separates: those of the
        // table's sign for cases 6 and 12, of the other sign for case 7.
        const qint32* faces = m_case == 6 ? test6[m_config] : m_case == 7 ? test7[m_config]
                                                                         : test12[m_config];
        const int faceCount = m_case == 6 ? 1 : m_case == 7 ? 3 : 2;
        const bool positive = (sign > 0) != (m_case == 7);
        bool tunnel = false;
        for (int f = 0; f < faceCount && !tunnel; ++f)
            tunnel = sliceJoins(v, FaceAxis[std::abs(faces[f])], positive);
        return m_case == 7 ? tunnel : !tunnel;
    }
    if (m_case == 13) {
        // Likewise the reference-edge test never finds the tunnel of 13.5.2; it shows as two
        // critical points of the field inside the cube whose values have the same sign.
        return !bodySaddlesAgree(v);
    }
    if (m_case != 4 && m_case != 10)
        return sign > 0;

    const double a = (v[4] - v[0]) * (v[6] - v[2]) - (v[7] - v[3]) * (v[5] - v[1]);
    const double b = v[2] * (v[4] - v[0]) + v[0] * (v[6] - v[2]) - v[1] * (v[7] - v[3])
        - v[3] * (v[5] - v[1]);
    const double t = -b / (2 * a);
    if (t < 0 || t > 1)
        return sign > 0;
    const double At = v[0] + (v[4] - v[0]) * t;
    const double Bt = v[3] + (v[7] - v[3]) * t;
    const double Ct = v[2] + (v[6] - v[2]) * t;
    const double Dt = v[1] + (v[5] - v[1]) * t;

    const int test = (At >= 0) | (Bt >= 0) << 1 | (Ct >= 0) << 2 | (Dt >= 0) << 3;
    switch (test) {
    case 5:
        return At * Ct - Bt * Dt < 0 ? sign > 0 : sign < 0;
    case 10:
        return At * Ct - Bt * Dt >= 0 ? sign > 0 : sign < 0;
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
        return sign < 0;
    default:
        return sign > 0;
    }
}

// The centre vertex: the mean of the cube's edge vertices, with their summed normals.
int MarchingCubes::Slab::centreVertex()
{
    if (m_centre >= 0)
        return m_centre;
    double x = 0, y = 0, z = 0;
    double n[3] = { 0, 0, 0 };
    int count = 0;
    for (int code = 0; code < 12; ++code) {
        if (!(m_edgeMask >> code & 1))
            continue;
        const int v = edgeVertex(code);
        const EdgeVertex& e = vertexAt(v);
        x += e.x;
        y += e.y;
        z += e.z;
        n[0] += e.nx;
        n[1] += e.ny;
        n[2] += e.nz;
        ++count;
    }
    if (!centres.reserve(size_t(centreCount) + 1) || centreCount >= IndexMask) {
        m_failed = true;
        return -1;
    }
    normalise(n);
    EdgeVertex centre;
    centre.x = count ? x / count : (m_i + 0.5) * mc->m_dx + mc->m_xmin;
    centre.y = count ? y / count : (m_j + 0.5) * mc->m_dy + mc->m_ymin;
    centre.z = count ? z / count : (m_k + 0.5) * mc->m_dz + mc->m_zmin;
    centre.nx = n[0];
    centre.ny = n[1];
    centre.nz = n[2];
    centres[size_t(centreCount)] = stored(centre);
    m_centre = centreCount++ | CentreFlag;
    return m_centre;
}

// Appends count triangles given as edge codes; a triangle that names an edge without a vertex
// (a NaN sample makes the two sign tests disagree) is dropped.
void MarchingCubes::Slab::addTriangles(const qint32* codes, int count, SubCase subCase,
                                       int variant)
{
    ++subCaseCounts[subCase][variant];
    if (!triangles.reserve(size_t(triangleCount) + size_t(count))) {
        m_failed = true;
        return;
    }
    for (int t = 0; t < count; ++t, codes += 3) {
        const int a = vertexFor(codes[0]);
        const int b = vertexFor(codes[1]);
        const int c = vertexFor(codes[2]);
        if (a < 0 || b < 0 || c < 0)
            continue;
        const int n = triangleCount++;
        triangles[size_t(n)] = { a, b, c };
        if (const int faces = EdgeFaces[codes[0]] & EdgeFaces[codes[1]] & EdgeFaces[codes[2]])
            noteFaceTriangle(faces, n);
    }
}

// Some tunnel tilings (10.1.2, 7.4.2, 12.1.2) lay one or two triangles flat in a cube face. When
// the cube on the other side covers the same face polygon too, the two covers would make each
// of its edges non-manifold; both are dropped instead, which joins the two surfaces across the
// face. noteFaceTriangle records a flat triangle of the current cube (faces: the bits of the
// faces holding it); matchFaceTriangles settles the current cube's covers.
void MarchingCubes::Slab::noteFaceTriangle(int faces, int triangle)
{
    if (m_cubeFaceTriangleCount == 16)
        return;
    int f = 0;
    while (!(faces & (1 << f)))
        ++f;
    // Face f + 1 lies across the axis at the cube's lower or upper corner.
    static const int Axis[6] = { 1, 0, 1, 0, 2, 2 };
    static const int Upper[6] = { 0, 1, 1, 0, 0, 1 };
    const int axis = Axis[f];
    const int corner = mc->index(m_i + (axis == 0 && Upper[f]), m_j + (axis == 1 && Upper[f]),
                                 m_k + (axis == 2 && Upper[f]));
    m_cubeFaceTriangles[m_cubeFaceTriangleCount++] = { qint64(corner) * 3 + axis, triangle };
}

void MarchingCubes::Slab::matchFaceTriangles()
{
    for (int n = 0; n < m_cubeFaceTriangleCount; ++n) {
        const qint64 face = m_cubeFaceTriangles[n].face;
        if (face < 0)
            continue;
        FaceCover mine = { { -1, -1 }, 0 };
        for (int m = n; m < m_cubeFaceTriangleCount; ++m)
            if (m_cubeFaceTriangles[m].face == face) {
                if (mine.count < 2)
                    mine.triangles[mine.count] = m_cubeFaceTriangles[m].triangle;
                ++mine.count;
                m_cubeFaceTriangles[m].face = -1;
            }
        if (mine.count > 2)
            continue;
        const auto it = faceTriangles.find(face);
        if (it == faceTriangles.end()) {
            faceTriangles.emplace(face, mine);
            continue;
        }
        const FaceCover theirs = it->second;
        faceTriangles.erase(it);
        if (theirs.count != mine.count)
            continue;
        MeshTriangle theirTriangles[2], myTriangles[2];
        const int list[2] = { 0, 1 };
        for (int t = 0; t < mine.count; ++t) {
            theirTriangles[t] = triangles[size_t(theirs.triangles[t])];
            myTriangles[t] = triangles[size_t(mine.triangles[t])];
        }
        if (!sameCover(theirTriangles, list, myTriangles, list, mine.count))
            continue;
        for (int t = 0; t < mine.count; ++t) {
            triangles[size_t(mine.triangles[t])].v1 = -1;
            triangles[size_t(theirs.triangles[t])].v1 = -1;
            cancelled += 2;
        }
    }
    m_cubeFaceTriangleCount = 0;
}

int MarchingCubes::subCaseCount(SubCase subCase, int variant) const
{
    if (subCase < 0 || subCase >= SubCaseCount || variant < 0 || variant >= VariantCounts[subCase])
        return 0;
    return m_subCaseCounts[subCase][variant];
}

int MarchingCubes::variantCount(SubCase subCase)
{
    return subCase >= 0 && subCase < SubCaseCount ? VariantCounts[subCase] : 0;
}
