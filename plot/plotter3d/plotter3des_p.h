// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTTER3DES_P_H
#define ZORVAN_PLOTTER3DES_P_H

#include "plotter3des.h"
#include "plotmodelbinding.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QPair>
#include <QRectF>
#include <QSize>
#include <QVector3D>
#include <QVector>

#include <memory>

namespace Zorvan {

class PlotItem;

// The vertex points of a surface. Its index list draws a point per index, so a vertex indexed
// n times, or vertices at one position, put the same point on the screen again and again.
// When every vertex is indexed and there are fewer vertices than indexes, each vertex is drawn
// once (`byVertex`). Otherwise one index per position puts the same pixels there: the first
// index of each position, in their order, where the depth test keeps the first of equal
// depths (GL_LESS); the last one of each, in their order, where it lets the last one win
// (GL_LEQUAL). The lists are empty when they would be no shorter than the index list.
struct Plotter3DES::VertexPoints
{
    bool byVertex = false;
    QVector<GLuint> firstOfEach;
    QVector<GLuint> lastOfEach;
};

struct Plotter3DES::ProgramLocations
{
    int vertex = -1;
    int normal = -1;
    int matrix = -1;
    int color = -1;
    int modelView = -1;
    int normalMatrix = -1;
    int heightAxis = -1;
    int heightRange = -1;
    int useHeightMap = -1;
    int palette = -1;
};

// What the lit style draws of a surface besides its buffer (see drawLitSurface()).
struct Plotter3DES::LitMesh
{
    QVector<GLuint> indexes;
    int vertexCount = 0;
    QVector3D upwards;
    float lowest = 0;
    float highest = 0;
};

class Plotter3DESPrivate
{
public:
    // Follows the model's signals; made by the plotter, whose members its handlers call.
    std::unique_ptr<PlotModelBinding> binding;
    QMap<PlotItem*, QOpenGLBuffer> itemGeometries;
    // How the vertex points of each cached surface are drawn (see surfaceBuffer()).
    QHash<PlotItem*, Plotter3DES::VertexPoints> vertexPoints;
    QHash<PlotItem*, Plotter3DES::LitMesh> litMeshes;
    // The argument intervals each plot's geometry was last computed over.
    QHash<PlotItem*, QVector<QPair<double, double>>> sampledIntervals;
    PlotStyle plotStyle = TrianglesPlotStyle;
    PlottingFocusPolicy plottingFocusPolicy = DefaultPlottingFocus;
    QRectF viewport;
    float depth = -5.f;
    double fov = 60.0;
    QMatrix4x4 modelView;
    QVector3D rotationAxis;
    CartesianAxis hintedAxis = AxisNone;
    bool simpleRotation = false;
    QVector3D rotationAngles;
    QColor referencePlaneColor{Qt::darkGray};
    // Made anew by each initGL(): a program belongs to the context it was linked in.
    std::unique_ptr<QOpenGLShaderProgram> program{new QOpenGLShaderProgram};
    Plotter3DES::ProgramLocations at;
    QMatrix4x4 projection;

    // The pick pass: the arrow heads in their exact colours over the scene's depth, drawn into a
    // framebuffer of its own so that the displayed frame keeps its shading.
    std::unique_ptr<QOpenGLShaderProgram> pickProgram{new QOpenGLShaderProgram};
    Plotter3DES::ProgramLocations pickAt;
    std::unique_ptr<QOpenGLShaderProgram> litProgram{new QOpenGLShaderProgram};
    Plotter3DES::ProgramLocations litAt;
    bool heightColorMap = false;
    std::unique_ptr<QOpenGLFramebufferObject> pickBuffer;
    bool glReady = false;
    int uploadCount = 0;
    bool binaryStl = false;
    QSize pictureSize;
};

} // namespace Zorvan

#endif
