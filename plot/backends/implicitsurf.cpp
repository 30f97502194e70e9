// SPDX-License-Identifier: MIT
#include "implicitsurf.h"

#include "backendregistry.h"
#include "surface.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Zorvan;

namespace {

const double DefaultMin = -6;
const double DefaultMax = 6;

} // namespace

const BackendInfo ImplicitSurf::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Implicit Surface"),
    "draw-square-inverted-corners", Space3D, CartesianCoordinates,
    {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, &functionType<3>,
    {},
};

namespace {

const bool implicitSurfRegistered = registerBackend<ImplicitSurf, Surface>();

} // namespace

ImplicitSurf::ImplicitSurf(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
    , m_arguments{argumentValue(QStringLiteral("x")), argumentValue(QStringLiteral("y")),
                  argumentValue(QStringLiteral("z"))}
{
}

ImplicitSurf::~ImplicitSurf() = default;

namespace {

// The message of an update that ran out of memory.
QString outOfMemory(int samples, bool partly)
{
    const QString text = partly
        ? QCoreApplication::translate("QCoreApplication", "Not enough memory for the surface on a grid of %1 points per axis: only part of it is drawn")
        : QCoreApplication::translate("QCoreApplication", "Not enough memory for the surface on a grid of %1 points per axis");
    return text.arg(samples);
}

} // namespace

// Rebuilds the mesh over the box of the intervals, not over the box asked for; an axis without
// an interval keeps −6..6 even when another axis has one. Returns true when there is at least
// one triangle. When memory runs short the errors say so, and the mesh is empty or, when only
// a smaller grid fitted, covers part of the box; the extractor's buffers are let go after each
// update, so that many surfaces hold no more than their meshes. A vertex next to a sample that
// is not finite (NaN, or a field that overflowed) has no place on the surface: the extractor
// leaves it out with its triangles.
bool ImplicitSurf::update(const QVector3D&, const QVector3D&)
{
    QPair<double, double> box[3];
    const QStringList axes = parameters();
    for (int a = 0; a < 3; ++a)
        box[a] = intervalTable.contains(axes[a]) ? interval(axes[a])
                                                 : qMakePair(DefaultMin, DefaultMax);

    AbstractSurface::vertices.clear();
    normals.clear();
    indexes.clear();
    if (!m_memoryError.isEmpty())
        errorList.removeAll(m_memoryError);
    m_memoryError.clear();

    const int samples = gridResolution() > 0 ? qBound(2, gridResolution(), int(MaximumSamples))
                                             : int(DefaultSamples);
    bool copied = false;
    try {
        setRegion(box[0].first, box[0].second, box[1].first, box[1].second, box[2].first,
                  box[2].second, samples);
        buildTriangles();
        copied = writeMesh(AbstractSurface::vertices, normals, indexes);
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    releaseBuffers();
    if (!copied) {
        AbstractSurface::vertices.clear();
        normals.clear();
        indexes.clear();
    }
    if (!copied || !isComplete()) {
        m_memoryError = outOfMemory(samples, !indexes.isEmpty());
        errorList.append(m_memoryError);
    }
    return !indexes.isEmpty();
}

namespace {

// One row through the analyzer's bulk evaluation: x varies, y and z are the row's.
void sampleRowWith(Analyzer& analyzer, Cn* const arguments[3], const double* x, int count,
                   double y, double z, double* out, std::vector<double>& scratch)
{
    const QVector<Object*> stack = analyzer.runStack();
    scratch.resize(2 * size_t(count));
    std::fill(scratch.begin(), scratch.begin() + count, y);
    std::fill(scratch.begin() + count, scratch.end(), z);
    const double* rows[3] = { x, scratch.data(), scratch.data() + count };
    QVarLengthArray<const double*, 8> values(stack.size());
    for (int p = 0; p < stack.size(); ++p) {
        values[p] = nullptr;
        for (int a = 0; a < 3; ++a)
            if (arguments[a] && stack[p] == arguments[a])
                values[p] = rows[a];
    }
    analyzer.calculateLambdaBulk(values.constData(), values.size(), count, out);
}

// One layer in one grid call: x along the rows, y from row to row, z the layer's. An axis
// whose name the formula does not bind has no stack entry (-1), which the grid call passes
// over, so that the samples are those of sampleRowWith row by row.
void sampleLayerWith(Analyzer& analyzer, Cn* const arguments[3], const double* x, int nx,
                     const double* y, int ny, double z, double* out)
{
    const QVector<Object*> stack = analyzer.runStack();
    Analyzer::GridAxis axes[3] = { { -1, x, nx }, { -1, y, ny }, { -1, &z, 1 } };
    for (int a = 0; a < 3; ++a)
        axes[a].entry = arguments[a] ? int(stack.indexOf(arguments[a])) : -1;
    analyzer.calculateLambdaGrid(axes, 3, out);
}

} // namespace

void ImplicitSurf::sampleRow(const double* x, int count, double y, double z, double* out)
{
    sampleRowWith(*analyzer, m_arguments, x, count, y, z, out, m_scratch);
}

void ImplicitSurf::sampleLayer(const double* x, int nx, const double* y, int ny, double z, double* out)
{
    sampleLayerWith(*analyzer, m_arguments, x, nx, y, ny, z, out);
}

namespace {

// A worker's own copy of the formula: its variable store, analyzer and value objects, built
// as the backend builds its own, so that its samples are the backend's bit for bit.
class FormulaSampler : public MarchingCubes::Sampler
{
public:
    FormulaSampler(const Expression& expression, const Variables& variables)
        : m_variables(variables), m_analyzer(&m_variables)
    {
        m_analyzer.setExpression(expression);
        m_analyzer.simplify();
        const QStringList names = m_analyzer.expression().bvarList();
        QVector<Object*> stack;
        for (const QString& name : names) {
            m_values.emplace_back(new Cn(0.0));
            stack.append(m_values.back().get());
            const int axis = name == QLatin1String("x") ? 0 : name == QLatin1String("y") ? 1
                : name == QLatin1String("z") ? 2 : -1;
            // A repeated name binds its first value object, as in the backend.
            if (axis >= 0 && !m_arguments[axis])
                m_arguments[axis] = m_values.back().get();
        }
        m_analyzer.setStack(stack);
    }

    bool isCorrect() const { return m_analyzer.isCorrect(); }

    // As AbstractFunctionGraph::sampleValue: a failed evaluation is NaN and leaves no error
    // behind.
    void sampleRow(const double* x, int count, double y, double z, double* out) override
    {
        sampleRowWith(m_analyzer, m_arguments, x, count, y, z, out, m_scratch);
    }

    void sampleLayer(const double* x, int nx, const double* y, int ny, double z, double* out) override
    {
        sampleLayerWith(m_analyzer, m_arguments, x, nx, y, ny, z, out);
    }

private:
    Variables m_variables;
    Analyzer m_analyzer;
    std::vector<std::unique_ptr<Cn>> m_values;
    Cn* m_arguments[3] = { nullptr, nullptr, nullptr };
    std::vector<double> m_scratch;
};

} // namespace

// A sampler for another thread, when the backend's own analyzer is in a sound state (one that
// keeps an error would make every sample NaN, which a fresh copy would not repeat).
std::unique_ptr<MarchingCubes::Sampler> ImplicitSurf::newSampler()
{
    if (!analyzer->isCorrect())
        return nullptr;
    std::unique_ptr<FormulaSampler> sampler(new FormulaSampler(expression(), *variables()));
    if (!sampler->isCorrect())
        return nullptr;
    return sampler;
}

// The formula's bound over the box between the corners lows and highs.
Interval ImplicitSurf::boundOver(const double lows[3], const double highs[3])
{
    const QVector<Object*> stack = analyzer->runStack();
    m_box.fill(Interval::anything(), stack.size());
    for (int a = 0; a < 3; ++a) {
        const int entry = m_arguments[a] ? stack.indexOf(m_arguments[a]) : -1;
        if (entry >= 0)
            m_box[entry] = Interval(std::min(lows[a], highs[a]), std::max(lows[a], highs[a]));
    }
    return analyzer->calculateLambdaInterval(m_box.constData(), m_box.size());
}

// From the formula's bound over the segment: where it may jump and is not merely unknown.
bool ImplicitSurf::mayJumpAlong(double x0, double y0, double z0, double x1, double y1, double z1)
{
    const double lows[3] = {x0, y0, z0}, highs[3] = {x1, y1, z1};
    const Interval bound = boundOver(lows, highs);
    const bool unknown = std::isinf(bound.lower) && std::isinf(bound.upper) && bound.mayBeUndefined;
    return bound.mayBeDiscontinuous && !unknown;
}

// A bound is the wider the wider its box, so that a segment inside a box without jumps has
// none either. An unknown bound over the box says nothing about its segments: they are asked.
bool ImplicitSurf::mayJumpWithin(double x0, double y0, double z0, double x1, double y1, double z1)
{
    const double lows[3] = {x0, y0, z0}, highs[3] = {x1, y1, z1};
    return boundOver(lows, highs).mayBeDiscontinuous;
}

// The formula at (x, y, z), as the engine's real value of the result.
double ImplicitSurf::valueAt(double x, double y, double z)
{
    const double point[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
        if (m_arguments[a])
            m_arguments[a]->setValue(point[a]);
    return sampleValue();
}
