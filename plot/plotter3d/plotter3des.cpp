// SPDX-License-Identifier: MIT
#include "plotter3des.h"
#include "plotter3des_p.h"

#include "plotmodelbinding.h"
#include "printablemesh.h"

#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QAbstractItemModel>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QVector4D>
#include <QSet>
#include <QVector2D>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zorvan {

namespace {

const char VertexShaderText[] =
    "attribute highp vec4 vertex;\n"
    "attribute highp vec4 normal;\n"
    "uniform highp mat4 matrix;\n"
    "void main(void)\n"
    "{\n"
    "   gl_Position = matrix * vertex;\n"
    "}";

const char FragmentShaderText[] =
    "uniform mediump vec4 color;\n"
    "void main(void)\n"
    "{\n"
    "   highp float w = 10.*gl_FragCoord.w;\n"
    "   highp vec4 zvec = vec4(w, w, w, 1.0);"
    "   gl_FragColor = mix(color, zvec, vec4(.5,.5,.5,1.));\n"
    "}";

// The pick pass writes the uniform colour unchanged.
const char PickFragmentShaderText[] =
    "uniform mediump vec4 color;\n"
    "void main(void)\n"
    "{\n"
    "   gl_FragColor = color;\n"
    "}";

// The lit style: smooth normals in eye space, a key light from the upper left and a weaker fill
// light from the lower right, both fixed to the camera; ambient, diffuse and a little specular
// light; the back face lit as well, a shade darker. A surface facing the key light shows the
// colour of its swatch, and no light makes it brighter than that but the specular one. The height colour map takes the colour from the palette by the height
// of the vertex along the surface's value axis instead.
const char LitVertexShaderText[] =
    "attribute highp vec4 vertex;\n"
    "attribute highp vec3 normal;\n"
    "uniform highp mat4 matrix;\n"
    "uniform highp mat4 modelView;\n"
    "uniform highp mat3 normalMatrix;\n"
    "uniform mediump vec4 color;\n"
    "uniform highp vec3 heightAxis;\n"
    "uniform highp vec2 heightRange;\n"
    "uniform mediump float useHeightMap;\n"
    "uniform mediump vec3 palette[9];\n"
    "varying mediump vec3 eyeNormal;\n"
    "varying highp vec3 eyePosition;\n"
    "varying mediump vec3 baseColor;\n"
    "void main(void)\n"
    "{\n"
    "   gl_Position = matrix * vertex;\n"
    "   eyePosition = (modelView * vertex).xyz;\n"
    "   eyeNormal = normalMatrix * normal;\n"
    "   baseColor = color.rgb;\n"
    "   if (useHeightMap > 0.5) {\n"
    "      highp float span = max(heightRange.y - heightRange.x, 1e-20);\n"
    "      highp float t = clamp((dot(vertex.xyz, heightAxis) - heightRange.x) / span, 0.0, 1.0) * 8.0;\n"
    "      int i = int(min(floor(t), 7.0));\n"
    "      baseColor = mix(palette[i], palette[i + 1], t - float(i));\n"
    "   }\n"
    "}";

const char LitFragmentShaderText[] =
    "varying mediump vec3 eyeNormal;\n"
    "varying highp vec3 eyePosition;\n"
    "varying mediump vec3 baseColor;\n"
    "void main(void)\n"
    "{\n"
    "   mediump vec3 n = normalize(eyeNormal);\n"
    "   mediump float side = 1.0;\n"
    "   if (!gl_FrontFacing) {\n"
    "      n = -n;\n"
    "      side = 0.7;\n"
    "   }\n"
    "   mediump vec3 view = normalize(-eyePosition);\n"
    "   mediump vec3 key = normalize(vec3(-0.35, 0.55, 0.75));\n"
    "   mediump vec3 fill = normalize(vec3(0.6, -0.3, 0.5));\n"
    "   mediump float diffuse = 0.75 * max(dot(n, key), 0.0) + 0.2 * max(dot(n, fill), 0.0);\n"
    "   mediump float specular = 0.2 * pow(max(dot(n, normalize(key + view)), 0.0), 40.0);\n"
    "   gl_FragColor = vec4(side * (baseColor * min(0.22 + diffuse, 1.0) + vec3(specular)), 1.0);\n"
    "}";

// Nine evenly spaced colours of the viridis map, dark blue to yellow.
const QVector3D HeightPalette[9] = {
    {68 / 255.f, 1 / 255.f, 84 / 255.f},     {72 / 255.f, 40 / 255.f, 120 / 255.f},
    {62 / 255.f, 73 / 255.f, 137 / 255.f},   {49 / 255.f, 104 / 255.f, 142 / 255.f},
    {38 / 255.f, 130 / 255.f, 142 / 255.f},  {31 / 255.f, 158 / 255.f, 137 / 255.f},
    {53 / 255.f, 183 / 255.f, 121 / 255.f},  {110 / 255.f, 206 / 255.f, 88 / 255.f},
    {253 / 255.f, 231 / 255.f, 37 / 255.f},
};

const float CameraDistance = -20.f;
const QVector3D InitialAngles(-45.f, 0.f, -135.f);
const float NearPlane = 0.1f;
const float FarPlane = 3000.f;
const double MinimumFieldOfView = 1.0;
const double MaximumFieldOfView = 140.0;

const GLuint AxisLineIndexes[] = {0, 1};

// The colours the pick pass draws the arrow heads in, each found again by its exact bytes.
const unsigned char XAxisArrowColor[3] = {249, 1, 1};
const unsigned char YAxisArrowColor[3] = {1, 254, 1};
const unsigned char ZAxisArrowColor[3] = {1, 1, 254};

struct Axis
{
    QVector3D end;
    QVector3D side1; // the two directions of the arrow head's base square
    QVector3D side2;
    Qt::GlobalColor color;
};

const Axis Axes[3] = {
    {{10, 0, 0}, {0, 1, 0}, {0, 0, 1}, Qt::red},
    {{0, 10, 0}, {1, 0, 0}, {0, 0, 1}, Qt::green},
    {{0, 0, 10}, {1, 0, 0}, {0, 1, 0}, Qt::blue},
};

// The pyramid over the end of `axis` as a fan of six vertices: apex, then the base square.
// `size` 1 gives the base at 9.8 with a half-diagonal of 0.1; a hinted arrow is drawn larger.
void arrowHead(const Axis& axis, float size, GLfloat* out)
{
    const QVector3D direction = axis.end.normalized();
    const QVector3D base = axis.end - direction * (0.2f * size);
    const float r = 0.1f * size;
    const QVector3D corners[6] = {axis.end, base + axis.side1 * r, base + axis.side2 * r,
                                  base - axis.side1 * r, base - axis.side2 * r, base + axis.side1 * r};
    for (int i = 0; i < 6; ++i) {
        out[3 * i] = corners[i].x();
        out[3 * i + 1] = corners[i].y();
        out[3 * i + 2] = corners[i].z();
    }
}

QColor hintColor(Qt::GlobalColor color)
{
    const QColor c(color);
    return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
}

// A position by its bits: two vertices of one key are transformed and drawn alike.
struct PositionKey
{
    quint32 bits[3];
    bool operator==(const PositionKey& other) const
    {
        return std::memcmp(bits, other.bits, sizeof bits) == 0;
    }
};

uint qHash(const PositionKey& key, uint seed)
{
    return qHashBits(key.bits, sizeof key.bits, seed);
}

// One index per vertex position of `indexes`: the first of each position in the order of the
// first ones, or with `last` the last of each in the order of the last ones. Empty when that is
// not shorter than `indexes`, or when an index lies outside `vertices`.
QVector<GLuint> oncePerPosition(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indexes,
                                bool last)
{
    QVector<GLuint> once;
    QSet<PositionKey> seen;
    const int n = indexes.size();
    for (int i = 0; i < n; ++i) {
        const unsigned int index = indexes[last ? n - 1 - i : i];
        if (index >= unsigned(vertices.size()))
            return {};
        PositionKey key;
        std::memcpy(key.bits, &vertices[int(index)], sizeof key.bits);
        if (!seen.contains(key)) {
            seen.insert(key);
            once << index;
        }
    }
    if (once.size() >= n)
        return {};
    if (last)
        std::reverse(once.begin(), once.end());
    return once;
}

// Vertices per primitive of the surface primitives.
int primitiveSize(GLenum primitive)
{
    return primitive == GL_TRIANGLES ? 3 : primitive == GL_LINES ? 2 : 1;
}

// Primitives of a surface drawn between two flushes.
const int RunPrimitives = 32768;

// Draws `count` vertices of `primitive`, through `indexes` or, when null, from the first vertex,
// in runs of RunPrimitives whole primitives, each followed by glFlush(). Splitting a draw between
// primitives leaves the picture as it is; the flushes let a software renderer rasterise a run on
// its worker threads while this thread sets up the next, where it would rasterise the frame only
// once the whole frame is set up.
void drawInRuns(QOpenGLFunctions& gl, GLenum primitive, int count, const GLuint* indexes)
{
    const int run = RunPrimitives * primitiveSize(primitive);
    for (int first = 0; first < count; first += run) {
        const int n = std::min(run, count - first);
        if (indexes)
            gl.glDrawElements(primitive, n, GL_UNSIGNED_INT, indexes + first);
        else
            gl.glDrawArrays(primitive, first, n);
        gl.glFlush();
    }
}

} // namespace

// The locations the drawing sets, looked up once per link.
Plotter3DES::ProgramLocations Plotter3DES::locations(QOpenGLShaderProgram& program)
{
    ProgramLocations at;
    at.vertex = program.attributeLocation("vertex");
    at.normal = program.attributeLocation("normal");
    at.matrix = program.uniformLocation("matrix");
    at.color = program.uniformLocation("color");
    at.modelView = program.uniformLocation("modelView");
    at.normalMatrix = program.uniformLocation("normalMatrix");
    at.heightAxis = program.uniformLocation("heightAxis");
    at.heightRange = program.uniformLocation("heightRange");
    at.useHeightMap = program.uniformLocation("useHeightMap");
    at.palette = program.uniformLocation("palette");
    return at;
}

// Follows the model without reading it yet and sets the initial view; makes no GL call.
//
// The model's signals reach the plotter through its binding: inserted and changed rows are read
// again; the buffers of rows about to go are dropped while their items still exist (an item
// created later at the address of a deleted one must not find its geometry); the rows that moved
// into the removed range are read again and every removal repaints, also that of the last row.
Plotter3DES::Plotter3DES(QAbstractItemModel* model)
    : d(new Plotter3DESPrivate)
{
    d->binding.reset(new PlotModelBinding({
        /* rowsInserted */ [this](int first, int last) { updatePlots(QModelIndex(), first, last); },
        /* rowsChanged */ [this](int first, int last) { updatePlots(QModelIndex(), first, last); },
        /* rowsAboutToBeRemoved */
        [this](int first, int last) {
            for (int row = first; row <= last; ++row) {
                PlotItem* item = itemAt(row);
                destroyBuffer(item);
                d->sampledIntervals.remove(item);
            }
        },
        /* rowsRemoved */
        [this](int first, int last) {
            updatePlots(QModelIndex(), first, last);
            renderGL();
        },
        /* aboutToBeReset */
        [this]() {
            releaseBuffers();
            d->sampledIntervals.clear();
        },
        /* reset */
        [this]() {
            updatePlots(QModelIndex(), 0, d->binding->rowCount() - 1);
            renderGL();
        },
        /* modelDestroyed */
        [this]() {
            releaseBuffers();
            d->sampledIntervals.clear();
            renderGL();
        },
    }));
    d->binding->setModel(model);
    d->modelView.setToIdentity();
    resetViewPrivate(InitialAngles);
}

// Releases the GPU buffers first, then the programs; a host makes its context current before, so
// that the GL objects go at once rather than with the context.
Plotter3DES::~Plotter3DES()
{
    releaseBuffers();
    d->pickBuffer.reset();
}

PlotStyle Plotter3DES::plotStyle() const
{
    return d->plotStyle;
}

bool Plotter3DES::heightColorMap() const
{
    return d->heightColorMap;
}

PlottingFocusPolicy Plotter3DES::plottingFocusPolicy() const
{
    return d->plottingFocusPolicy;
}

QColor Plotter3DES::referencePlaneColor() const
{
    return d->referencePlaneColor;
}

float Plotter3DES::referencePlaneDepth() const
{
    return d->depth;
}

bool Plotter3DES::isUsingSimpleRotation() const
{
    return d->simpleRotation;
}

QRectF Plotter3DES::viewport() const
{
    return d->viewport;
}

double Plotter3DES::fieldOfView() const
{
    return d->fov;
}

QMatrix4x4 Plotter3DES::modelViewMatrix() const
{
    return d->modelView;
}

QMatrix4x4 Plotter3DES::projectionMatrix() const
{
    return d->projection;
}

QVector3D Plotter3DES::rotationAxis() const
{
    return d->rotationAxis;
}

QVector3D Plotter3DES::rotationAngles() const
{
    return d->rotationAngles;
}

CartesianAxis Plotter3DES::hintedAxis() const
{
    return d->hintedAxis;
}

bool Plotter3DES::isBinaryStl() const
{
    return d->binaryStl;
}

void Plotter3DES::setPictureSize(const QSize& size)
{
    d->pictureSize = size;
}

QSize Plotter3DES::pictureSize() const
{
    return d->pictureSize;
}

int Plotter3DES::bufferUploadCount() const
{
    return d->uploadCount;
}

int Plotter3DES::cachedBufferCount() const
{
    return d->itemGeometries.size();
}

// Resolves the GL functions and builds the programs; then computes the model's plots. Called
// again for a new context, it makes every GL object anew.
void Plotter3DES::initGL()
{
    initializeOpenGLFunctions();
    if (d->glReady)
        releaseGL();
    d->program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShaderText);
    d->program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShaderText);
    d->program->link();
    d->pickProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShaderText);
    d->pickProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, PickFragmentShaderText);
    d->pickProgram->link();
    d->litProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, LitVertexShaderText);
    d->litProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, LitFragmentShaderText);
    d->litProgram->link();
    d->at = locations(*d->program);
    d->pickAt = locations(*d->pickProgram);
    d->litAt = locations(*d->litProgram);
    d->glReady = true;
    if (d->binding->rowCount() > 0)
        updatePlots(QModelIndex(), 0, d->binding->rowCount() - 1);
}

void Plotter3DES::releaseGL()
{
    releaseBuffers();
    d->pickBuffer.reset();
    d->program.reset(new QOpenGLShaderProgram);
    d->pickProgram.reset(new QOpenGLShaderProgram);
    d->litProgram.reset(new QOpenGLShaderProgram);
    d->at = ProgramLocations();
    d->pickAt = ProgramLocations();
    d->litAt = ProgramLocations();
    d->glReady = false;
}

// Renders one frame into the bound framebuffer: black, then without a model nothing more;
// otherwise the axes, the reference grid and every visible space plot in row order.
void Plotter3DES::drawPlots()
{
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!d->binding->model())
        return;

    d->program->bind();
    d->program->setUniformValue(d->at.matrix, d->projection * d->modelView);
    drawAxes();
    drawRefPlane();
    drawItems(false);
    d->program->release();
    drawLabels();
}

// The names x, y and z beyond the arrow heads and the numbers 2, 4, 6 and 8 along each axis,
// painted over the frame in the framebuffer bound.
void Plotter3DES::drawLabels()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0 || d->viewport.width() <= 0 || d->viewport.height() <= 0)
        return;
    const QSize size(viewport[2], viewport[3]);
    const qreal ratio = size.width() / d->viewport.width();
    const QMatrix4x4 matrix = d->projection * d->modelView;
    // A point of the scene in logical pixels; false behind the camera.
    auto place = [&](const QVector3D& p, QPointF* at) {
        const QVector4D clip = matrix * QVector4D(p, 1.f);
        if (clip.w() <= 0)
            return false;
        *at = QPointF((clip.x() / clip.w() + 1) / 2 * d->viewport.width(),
                      (1 - clip.y() / clip.w()) / 2 * d->viewport.height());
        return true;
    };
    // A label is shown where its axis is: a surface in front of the axis hides it.
    auto axisShows = [&](int a, const QPointF& at) {
        const int x = int(at.x() * ratio), y = size.height() - 1 - int(at.y() * ratio);
        if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
            return false;
        unsigned char pixel[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The axis shader gives half the axis colour plus an equal grey: the other two
        // channels alike, the axis's own half a range above them.
        const int own = pixel[a], other1 = pixel[(a + 1) % 3], other2 = pixel[(a + 2) % 3];
        return std::abs(other1 - other2) <= 2 && std::abs(own - other1 - 127) <= 6;
    };
    struct Label
    {
        QPointF at;
        int axis;
        int tick; // 0: the axis name
    };
    QVector<Label> labels;
    for (int a = 0; a < 3; ++a) {
        const QVector3D direction = Axes[a].end.normalized();
        for (int tick = 2; tick <= 10; tick += 2) {
            QPointF at;
            const QVector3D p = tick == 10 ? Axes[a].end - direction * 0.05f : direction * float(tick);
            if (!place(p, &at) || !axisShows(a, at))
                continue;
            if (tick == 10 && place(Axes[a].end * 1.07f, &at))
                labels.push_back({at, a, 0});
            else if (tick < 10)
                labels.push_back({at, a, tick});
        }
    }
    if (labels.isEmpty())
        return;
    QOpenGLPaintDevice device(size);
    device.setDevicePixelRatio(ratio);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont numbers = painter.font();
    numbers.setPixelSize(11);
    QFont names = numbers;
    names.setPixelSize(15);
    names.setBold(true);
    const char* const axisNames[3] = {"x", "y", "z"};
    for (const Label& label : qAsConst(labels)) {
        if (label.tick > 0) {
            painter.setFont(numbers);
            painter.setPen(QColor(200, 200, 200));
            painter.drawText(label.at + QPointF(4, 12), QString::number(label.tick));
        } else {
            painter.setFont(names);
            painter.setPen(hintColor(Axes[label.axis].color));
            painter.drawText(QRectF(label.at - QPointF(10, 10), QSizeF(20, 20)), Qt::AlignCenter,
                             QLatin1String(axisNames[label.axis]));
        }
    }
    painter.end();
}

void Plotter3DES::drawItems(bool pick)
{
    QOpenGLShaderProgram& program = pick ? *d->pickProgram : *d->program;
    const ProgramLocations& at = pick ? d->pickAt : d->at;
    GLenum primitive = GL_TRIANGLES;
    if (d->plotStyle == PointsPlotStyle)
        primitive = GL_POINTS;
    else if (d->plotStyle == LinesPlotStyle)
        primitive = GL_LINES;

    const bool lit = d->plotStyle == LitPlotStyle;
    program.enableAttributeArray(at.vertex);
    const int rows = d->binding->rowCount();
    for (int row = 0; row < rows; ++row) {
        PlotItem* item = itemAt(row);
        if (!item || !item->isVisible())
            continue;
        program.setUniformValue(at.color, pick ? QColor(Qt::black) : item->color());
        if (auto* curve = dynamic_cast<SpaceCurve*>(item)) {
            const QVector<QVector3D>& points = curve->points();
            if (points.isEmpty())
                continue;
            program.setAttributeArray(at.vertex, GL_FLOAT, points.constData(), 3);
            glDrawArrays(GL_LINE_STRIP, 0, points.size());
        } else if (dynamic_cast<Surface*>(item) && !lit) {
            drawSurface(program, at, item, primitive, pick);
        } else if (dynamic_cast<Surface*>(item) && pick) {
            drawLitSurface(program, at, item);
        }
    }
    program.disableAttributeArray(at.vertex);
    if (!lit || pick)
        return;

    program.release();
    d->litProgram->bind();
    d->litProgram->setUniformValue(d->litAt.matrix, d->projection * d->modelView);
    d->litProgram->setUniformValue(d->litAt.modelView, d->modelView);
    d->litProgram->setUniformValue(d->litAt.normalMatrix, d->modelView.normalMatrix());
    d->litProgram->setUniformValueArray(d->litAt.palette, HeightPalette, 9);
    d->litProgram->enableAttributeArray(d->litAt.vertex);
    for (int row = 0; row < rows; ++row) {
        PlotItem* item = itemAt(row);
        if (!item || !item->isVisible() || !dynamic_cast<Surface*>(item))
            continue;
        d->litProgram->setUniformValue(d->litAt.color, item->color());
        drawLitSurface(*d->litProgram, d->litAt, item);
    }
    d->litProgram->disableAttributeArray(d->litAt.vertex);
    d->litProgram->release();
    program.bind();
}

// A surface of the lit style: its printable mesh (shared vertices, one winding per piece,
// smooth unit normals) from the buffer cache, with the height colour map where it is on and the
// surface has a value axis.
void Plotter3DES::drawLitSurface(QOpenGLShaderProgram& program, const ProgramLocations& at, PlotItem* item)
{
    const VertexPoints* points = nullptr;
    QOpenGLBuffer buffer = surfaceBuffer(item, &points);
    const auto found = d->litMeshes.constFind(item);
    if (found == d->litMeshes.constEnd() || found->indexes.isEmpty())
        return;
    const LitMesh& mesh = *found;
    const bool map = d->heightColorMap && !mesh.upwards.isNull();
    if (at.useHeightMap >= 0) {
        program.setUniformValue(at.useHeightMap, map ? 1.f : 0.f);
        program.setUniformValue(at.heightAxis, mesh.upwards);
        program.setUniformValue(at.heightRange, QVector2D(mesh.lowest, mesh.highest));
    }
    buffer.bind();
    program.setAttributeBuffer(at.vertex, GL_FLOAT, 0, 3);
    if (at.normal >= 0) {
        program.enableAttributeArray(at.normal);
        program.setAttributeBuffer(at.normal, GL_FLOAT, 12 * mesh.vertexCount, 3);
    }
    drawInRuns(*this, GL_TRIANGLES, mesh.indexes.size(), mesh.indexes.constData());
    if (at.normal >= 0)
        program.disableAttributeArray(at.normal);
    buffer.release();
}

// The surface in `primitive` and, in the shown frame of filled triangles, its vertex points in
// black. Points of equal positions are drawn once (see VertexPoints); the pick pass hides the
// arrows behind what is drawn, as the eye sees it.
void Plotter3DES::drawSurface(QOpenGLShaderProgram& program, const ProgramLocations& at,
                              PlotItem* item, GLenum primitive, bool pick)
{
    auto* surface = static_cast<Surface*>(item);
    const QVector<unsigned int>& indexes = surface->indexes();
    if (indexes.isEmpty())
        return;
    const VertexPoints* points = nullptr;
    QOpenGLBuffer buffer = surfaceBuffer(item, &points);
    const int vertexCount = surface->vertices().size();
    program.enableAttributeArray(at.normal);
    buffer.bind();
    program.setAttributeBuffer(at.vertex, GL_FLOAT, 0, 3);
    program.setAttributeBuffer(at.normal, GL_FLOAT, 12 * vertexCount, 3);
    // `first`: whether the depth test keeps the first of equal depths.
    const auto drawPoints = [&](bool first) {
        const QVector<GLuint>& once = first ? points->firstOfEach : points->lastOfEach;
        if (points->byVertex)
            drawInRuns(*this, GL_POINTS, vertexCount, nullptr);
        else if (!once.isEmpty())
            drawInRuns(*this, GL_POINTS, once.size(), once.constData());
        else
            drawInRuns(*this, GL_POINTS, indexes.size(), indexes.constData());
    };
    if (primitive == GL_POINTS)
        drawPoints(true);
    else
        drawInRuns(*this, primitive, indexes.size(), indexes.constData());
    if (!pick && primitive == GL_TRIANGLES) {
        // The vertex points lie exactly on the faces: let equal depths pass.
        program.setUniformValue(at.color, QColor(Qt::black));
        glDepthFunc(GL_LEQUAL);
        drawPoints(false);
        glDepthFunc(GL_LESS);
    }
    buffer.release();
    program.disableAttributeArray(at.normal);
}

// The item's buffer from the cache, built on first use: all vertex positions, then one normal
// per vertex. A surface with one normal per triangle (as the surface says) gets each face normal
// repeated for the three vertices of its triangle, so the "normal" attribute never reads past
// the buffer. The lit style holds the surface's printable mesh instead (see drawLitSurface()).
// `points` tells how to draw the points of the indexed vertices (see VertexPoints).
QOpenGLBuffer Plotter3DES::surfaceBuffer(PlotItem* item, const VertexPoints** points)
{
    auto cached = d->itemGeometries.constFind(item);
    if (cached != d->itemGeometries.constEnd()) {
        *points = &*d->vertexPoints.constFind(item);
        return *cached;
    }

    auto* surface = static_cast<Surface*>(item);
    if (d->plotStyle == LitPlotStyle) {
        const PrintableMesh printable = PrintableMesh::fromSurface(*surface);
        LitMesh lit;
        lit.indexes = printable.indexes;
        lit.vertexCount = printable.vertices.size();
        lit.upwards = surface->upwards().normalized();
        lit.lowest = 0;
        lit.highest = 0;
        for (int i = 0; i < printable.vertices.size(); ++i) {
            const float h = QVector3D::dotProduct(printable.vertices[i], lit.upwards);
            lit.lowest = i == 0 ? h : std::min(lit.lowest, h);
            lit.highest = i == 0 ? h : std::max(lit.highest, h);
        }
        QOpenGLBuffer buffer(QOpenGLBuffer::VertexBuffer);
        buffer.create();
        buffer.bind();
        const int bytes = 12 * printable.vertices.size();
        buffer.allocate(std::max(2 * bytes, 12));
        buffer.write(0, printable.vertices.constData(), bytes);
        buffer.write(bytes, printable.vertexNormals.constData(), bytes);
        buffer.release();
        d->itemGeometries.insert(item, buffer);
        d->litMeshes.insert(item, lit);
        *points = &*d->vertexPoints.insert(item, VertexPoints());
        ++d->uploadCount;
        return buffer;
    }
    const QVector<QVector3D> vertices = surface->vertices();
    QVector<QVector3D> normals = surface->normals();
    const QVector<unsigned int> indexes = surface->indexes();
    VertexPoints vertexPoints;
    if (indexes.size() > vertices.size()) {
        std::vector<bool> used(size_t(vertices.size()), false);
        int distinct = 0;
        for (unsigned int index : indexes) {
            if (index < used.size() && !used[index]) {
                used[index] = true;
                ++distinct;
            }
        }
        vertexPoints.byVertex = distinct == vertices.size();
    }
    if (!vertexPoints.byVertex)
        vertexPoints.firstOfEach = oncePerPosition(vertices, indexes, false);
    if (!vertexPoints.firstOfEach.isEmpty())
        vertexPoints.lastOfEach = oncePerPosition(vertices, indexes, true);
    if (surface->normalsPerVertex()) {
        normals.resize(vertices.size());
    } else {
        const QVector<QVector3D> faceNormals = normals;
        normals = QVector<QVector3D>(vertices.size());
        const int triangles = std::min<int>(indexes.size() / 3, faceNormals.size());
        for (int t = 0; t < triangles; ++t) {
            for (int k = 0; k < 3; ++k) {
                const unsigned int index = indexes[3 * t + k];
                if (index < unsigned(vertices.size()))
                    normals[int(index)] = faceNormals[t];
            }
        }
    }

    QOpenGLBuffer buffer(QOpenGLBuffer::VertexBuffer);
    buffer.create();
    buffer.bind();
    const int bytes = 12 * vertices.size();
    buffer.allocate(2 * bytes);
    buffer.write(0, vertices.constData(), bytes);
    buffer.write(bytes, normals.constData(), bytes);
    buffer.release();
    d->itemGeometries.insert(item, buffer);
    *points = &*d->vertexPoints.insert(item, vertexPoints);
    ++d->uploadCount;
    return buffer;
}

// Each axis as a line and an arrow head, x, y and z in this order.
void Plotter3DES::drawAxes()
{
    glLineWidth(1.5f);
    const int vertex = d->at.vertex;
    d->program->enableAttributeArray(vertex);
    for (int a = 0; a < 3; ++a) {
        const Axis& axis = Axes[a];
        const GLfloat line[6] = {0, 0, 0, axis.end.x(), axis.end.y(), axis.end.z()};
        d->program->setUniformValue(d->at.color, QColor(axis.color));
        d->program->setAttributeArray(vertex, GL_FLOAT, line, 3);
        glDrawElements(GL_LINES, 2, GL_UNSIGNED_INT, AxisLineIndexes);
        drawArrowHead(a, false);
    }
    d->program->disableAttributeArray(vertex);
}

// The arrow head of axis `a`: shaded in the axis colour (the hinted one brighter and twice as
// large), or in its exact pick colour. The "vertex" array must be enabled.
void Plotter3DES::drawArrowHead(int a, bool pick)
{
    static const unsigned char* const pickColors[3] = {XAxisArrowColor, YAxisArrowColor,
                                                       ZAxisArrowColor};
    QOpenGLShaderProgram& program = pick ? *d->pickProgram : *d->program;
    const ProgramLocations& at = pick ? d->pickAt : d->at;
    const bool hinted = d->hintedAxis == CartesianAxis(AxisX + a);
    GLfloat head[18];
    arrowHead(Axes[a], hinted ? 2.f : 1.f, head);
    if (pick)
        program.setUniformValue(at.color, QColor(pickColors[a][0], pickColors[a][1], pickColors[a][2]));
    else
        program.setUniformValue(at.color, hinted ? hintColor(Axes[a].color) : QColor(Axes[a].color));
    program.setAttributeArray(at.vertex, GL_FLOAT, head, 3);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 6);
}

// 21 lines in each direction from -10 to 10 at the reference depth.
void Plotter3DES::drawRefPlane()
{
    glLineWidth(1.0f);
    QVector<QVector3D> points;
    points.reserve(84);
    for (float x = -10.f; x <= 10.f; x += 1.f)
        points << QVector3D(x, -10.f, d->depth) << QVector3D(x, 10.f, d->depth);
    for (float y = -10.f; y <= 10.f; y += 1.f)
        points << QVector3D(-10.f, y, d->depth) << QVector3D(10.f, y, d->depth);

    const int vertex = d->at.vertex;
    d->program->enableAttributeArray(vertex);
    d->program->setUniformValue(d->at.color, d->referencePlaneColor);
    d->program->setAttributeArray(vertex, GL_FLOAT, points.constData(), 3);
    glDrawArrays(GL_LINES, 0, points.size());
    d->program->disableAttributeArray(vertex);
}

// The space plot at `row` (data role 258), or null for a missing row, a row without an item
// and a plane plot.
PlotItem* Plotter3DES::itemAt(int row) const
{
    return d->binding->itemAt(row, Space3D);
}

// Re-reads rows `start` to `end`: drops each space plot's buffer and computes its geometry when
// visible, then requests a repaint. Rows that hold no space plot (plane plots) are skipped; the
// first row outside the model ends the range without a repaint. The rows are top-level ones
// whatever the parent given.
void Plotter3DES::updatePlots(const QModelIndex&, int start, int end)
{
    QAbstractItemModel* model = d->binding->model();
    if (!model)
        return;
    for (int row = start; row <= end; ++row) {
        if (!model->index(row, 0).isValid())
            return;
        PlotItem* item = itemAt(row);
        if (!item)
            continue;
        destroyBuffer(item);
        if (item->isVisible())
            addPlots(item);
    }
    renderGL();
}

// Computes the geometry of a space curve or surface that has none yet, or whose argument
// intervals changed since the plotter last computed it (an interval set on a shown plot).
void Plotter3DES::addPlots(PlotItem* item)
{
    auto* graph = dynamic_cast<FunctionGraph*>(item);
    if (!graph)
        return;
    QVector<QPair<double, double>> intervals;
    for (const QString& name : graph->parameters())
        intervals << graph->interval(name);
    const auto sampled = d->sampledIntervals.constFind(item);
    const bool moved = sampled != d->sampledIntervals.constEnd() && *sampled != intervals;
    d->sampledIntervals.insert(item, intervals);

    const QVector3D origin(0, 0, 0);
    if (auto* curve = dynamic_cast<SpaceCurve*>(item)) {
        if (curve->points().isEmpty() || moved)
            curve->update(origin, origin);
    } else if (auto* surface = dynamic_cast<Surface*>(item)) {
        if (surface->indexes().isEmpty() || moved)
            surface->update(origin, origin);
    }
}

void Plotter3DES::destroyBuffer(PlotItem* item)
{
    if (!item)
        return;
    auto it = d->itemGeometries.find(item);
    if (it == d->itemGeometries.end())
        return;
    it->destroy();
    d->itemGeometries.erase(it);
    d->vertexPoints.remove(item);
    d->litMeshes.remove(item);
}

void Plotter3DES::releaseBuffers()
{
    for (auto it = d->itemGeometries.begin(); it != d->itemGeometries.end(); ++it)
        it->destroy();
    d->itemGeometries.clear();
    d->vertexPoints.clear();
    d->litMeshes.clear();
}

// Shows `model` (not owned) and follows its signals, no longer those of the previous model, whose
// buffers go: computes its space plots, then tells the host through modelChanged(), with or
// without a model.
void Plotter3DES::setModel(QAbstractItemModel* model)
{
    if (d->binding->setModel(model)) {
        releaseBuffers();
        d->sampledIntervals.clear();
    }
    if (model)
        updatePlots(QModelIndex(), 0, model->rowCount() - 1);
    modelChanged();
}

QAbstractItemModel* Plotter3DES::model() const
{
    return d->binding->model();
}

// The lit style draws other buffers than the rest: switching to or from it drops them.
void Plotter3DES::setPlotStyle(PlotStyle style)
{
    if ((style == LitPlotStyle) != (d->plotStyle == LitPlotStyle))
        releaseBuffers();
    d->plotStyle = style;
    renderGL();
}

// Explicit surfaces of the lit style coloured by height; no effect on other styles.
void Plotter3DES::setHeightColorMap(bool on)
{
    d->heightColorMap = on;
    renderGL();
}

// The policy is kept for the host; every visible space plot is drawn whatever its value.
void Plotter3DES::setPlottingFocusPolicy(PlottingFocusPolicy policy)
{
    d->plottingFocusPolicy = policy;
    releaseBuffers();
    if (d->binding->model())
        updatePlots(QModelIndex(), 0, d->binding->rowCount() - 1);
}

// Used from the next frame; no repaint is requested.
void Plotter3DES::setReferencePlaneColor(const QColor& color)
{
    d->referencePlaneColor = color;
}

// Follows the host's area in pixels: a perspective of the field of view over its aspect ratio.
// An area without height keeps the identity projection.
void Plotter3DES::setViewport(const QRectF& viewport)
{
    d->viewport = viewport;
    d->projection.setToIdentity();
    if (viewport.height() > 0 && viewport.width() > 0)
        d->projection.perspective(float(d->fov), float(viewport.width() / viewport.height()), NearPlane,
                                 FarPlane);
    renderGL();
}

// Multiplies the field of view by `factor` within 1 to 140 degrees; below 1 zooms in.
void Plotter3DES::scale(double factor)
{
    d->fov = std::max(std::min(d->fov * factor, MaximumFieldOfView), MinimumFieldOfView);
    setViewport(d->viewport);
}

// `dx`, `dy`: pointer movement in pixels, positive to the left and upwards. The simple mode turns
// the scene one degree per pixel about x (vertical movement) and z (horizontal); the axis mode
// turns it about the fixed axis by an angle that grows with the drag's length, and does nothing
// while no axis is fixed.
void Plotter3DES::rotate(int dx, int dy)
{
    const double u = -double(dx);
    const double v = -double(dy);
    if (d->simpleRotation) {
        d->modelView.setToIdentity();
        resetViewPrivate(QVector3D(float(d->rotationAngles.x() + v), d->rotationAngles.y(),
                                   float(d->rotationAngles.z() + u)));
        renderGL();
        return;
    }
    if (!isRotationFixed())
        return;
    const double angle = std::sqrt(u * u + v * v) / (d->viewport.width() + 1) * 360.0;
    d->modelView.rotate(float(angle), d->rotationAxis.normalized());
    renderGL();
}

// Back to the initial view; the field of view, the rotation mode and the fixed axis stay.
void Plotter3DES::resetViewport()
{
    d->modelView.setToIdentity();
    resetViewPrivate(InitialAngles);
    renderGL();
}

void Plotter3DES::resetViewPrivate(const QVector3D& angles)
{
    d->modelView.translate(0.f, 0.f, CameraDistance);
    d->modelView.rotate(angles.x(), 1.f, 0.f, 0.f);
    d->modelView.rotate(angles.y(), 0.f, 1.f, 0.f);
    d->modelView.rotate(angles.z(), 0.f, 0.f, 1.f);
    d->rotationAngles = angles;
}

// The null vector releases the axis. No repaint.
void Plotter3DES::fixRotation(const QVector3D& axis)
{
    d->rotationAxis = axis;
}

bool Plotter3DES::isRotationFixed() const
{
    return !d->rotationAxis.isNull();
}

void Plotter3DES::setUseSimpleRotation(bool simple)
{
    d->simpleRotation = simple;
}

// The axis whose arrow head lies under widget pixel (x, y), origin top left, or AxisNone. Draws
// the scene's depth and the three arrow heads in their pick colours into a framebuffer of its
// own, so an arrow hidden behind a surface is not picked and the displayed frame is untouched.
// Needs the host's context current; the bound framebuffer, the GL viewport and the scissor test
// are restored.
CartesianAxis Plotter3DES::selectAxisArrow(int x, int y)
{
    if (!d->glReady || !d->binding->model() || !QOpenGLContext::currentContext())
        return AxisNone;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    if (width <= 0 || height <= 0)
        return AxisNone;
    // Widget pixels to framebuffer pixels, for screens of more than one pixel per point.
    const double sx = d->viewport.width() > 0 ? width / d->viewport.width() : 1.0;
    const double sy = d->viewport.height() > 0 ? height / d->viewport.height() : 1.0;
    const int px = int(std::floor(x * sx));
    const int py = height - 1 - int(std::floor(y * sy));
    if (px < 0 || px >= width || py < 0 || py >= height)
        return AxisNone;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!d->pickBuffer || d->pickBuffer->size() != QSize(width, height))
        d->pickBuffer.reset(new QOpenGLFramebufferObject(width, height, QOpenGLFramebufferObject::Depth));
    d->pickBuffer->bind();
    glViewport(0, 0, width, height);
    // Only the pixel read decides: the scissor box keeps the renderer from rasterising the rest.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissor[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glEnable(GL_SCISSOR_TEST);
    glScissor(px, py, 1, 1);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d->pickProgram->bind();
    d->pickProgram->setUniformValue(d->pickAt.matrix, d->projection * d->modelView);
    drawItems(true);
    const int vertex = d->pickAt.vertex;
    d->pickProgram->enableAttributeArray(vertex);
    for (int a = 0; a < 3; ++a)
        drawArrowHead(a, true);
    d->pickProgram->disableAttributeArray(vertex);
    d->pickProgram->release();

    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissored)
        glDisable(GL_SCISSOR_TEST);

    if (std::memcmp(pixel, XAxisArrowColor, 3) == 0)
        return AxisX;
    if (std::memcmp(pixel, YAxisArrowColor, 3) == 0)
        return AxisY;
    if (std::memcmp(pixel, ZAxisArrowColor, 3) == 0)
        return AxisZ;
    return AxisNone;
}

// Draws the arrow of `axis` highlighted until hideAxisHint(); AxisNone is ignored.
void Plotter3DES::showAxisArrowHint(CartesianAxis axis)
{
    if (axis == AxisNone)
        return;
    d->hintedAxis = axis;
    renderGL();
}

void Plotter3DES::hideAxisHint()
{
    d->hintedAxis = AxisNone;
    renderGL();
}

} // namespace Zorvan
