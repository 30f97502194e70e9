#ifndef ZORVAN_PLOTTER3DES_H
#define ZORVAN_PLOTTER3DES_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QMatrix4x4>
#include <QModelIndex>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QVector3D>
#include <QVector>

#include <memory>

class QAbstractItemModel;
class QOpenGLFramebufferObject;
class QUrl;

namespace Zorvan {

class PlotItem;
class PlotModelBinding;
struct PrintableMesh;

// Draws the space plots of a model (surfaces and space curves) with OpenGL ES 2 shaders, with
// three axes and a reference grid, and keeps the camera. A host that owns a GL surface derives
// from it, calls initGL() and drawPlots() with its context current and implements the hooks.
class ZORVANPLOT_EXPORT Plotter3DES : public QOpenGLFunctions
{
public:
    explicit Plotter3DES(QAbstractItemModel* model = nullptr);
    virtual ~Plotter3DES();

    virtual void initGL();
    virtual void setViewport(const QRectF& viewport);
    // The row of the host's current plot, or -1.
    virtual int currentPlot() const = 0;
    // Called by setModel() after the model pointer changed.
    virtual void modelChanged() = 0;
    // Asks the host to repaint; the host then calls drawPlots().
    virtual void renderGL() = 0;
    // The last rendered frame.
    virtual QImage grabImage() = 0;

    void drawPlots();
    void updatePlots(const QModelIndex& parent, int start, int end);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;

    void setPlotStyle(PlotStyle style);
    PlotStyle plotStyle() const { return m_plotStyle; }
    // Explicit surfaces of the lit style coloured by their height (viridis) instead of their
    // plot's colour.
    void setHeightColorMap(bool on);
    bool heightColorMap() const { return m_heightColorMap; }
    void setPlottingFocusPolicy(PlottingFocusPolicy policy);
    PlottingFocusPolicy plottingFocusPolicy() const { return m_plottingFocusPolicy; }
    void setReferencePlaneColor(const QColor& color);
    QColor referencePlaneColor() const { return m_referencePlaneColor; }
    float referencePlaneDepth() const { return m_depth; }

    // Camera
    void scale(double factor);
    void rotate(int dx, int dy);
    void resetViewport();
    void fixRotation(const QVector3D& axis);
    bool isRotationFixed() const;
    void setUseSimpleRotation(bool simple);
    bool isUsingSimpleRotation() const { return m_simpleRotation; }
    CartesianAxis selectAxisArrow(int x, int y);
    void showAxisArrowHint(CartesianAxis axis);
    void hideAxisHint();

    QRectF viewport() const { return m_viewport; }
    double fieldOfView() const { return m_fov; }
    QMatrix4x4 modelViewMatrix() const { return m_modelView; }
    QMatrix4x4 projectionMatrix() const { return m_projection; }
    QVector3D rotationAxis() const { return m_rotationAxis; }
    QVector3D rotationAngles() const { return m_rotationAngles; }
    CartesianAxis hintedAxis() const { return m_hintedAxis; }

    // What save() writes, by the file's suffix.
    enum OutputKind { ImageOutput, PdfOutput, X3dOutput, StlOutput };
    static OutputKind outputKindOf(const QString& path);
    // The suffixes of the formats of filters(), each once, in lower case: png, pdf, x3d, stl.
    static QStringList outputSuffixes();
    static bool isBinaryStlFilter(const QString& filter);

    // Saving: the visible surfaces as STL (a path ending in ".stl") or X3D (any other), and
    // the rendered frame as PDF or as an image in the format of its suffix.
    bool exportSurfaces(const QString& path) const;
    void setBinaryStl(bool binary);
    bool isBinaryStl() const { return m_binaryStl; }
    bool save(const QUrl& url);
    // save() of a local file whose suffix may be in any case (Surface.PDF, MESH.STL).
    bool saveFile(const QString& path);
    QStringList filters() const;

    // Surface buffers built (uploaded to the GPU) since construction.
    int bufferUploadCount() const { return m_uploadCount; }
    // Surfaces whose buffers are held.
    int cachedBufferCount() const { return m_itemGeometries.size(); }

protected:
    void addPlots(PlotItem* item);
    // Frees the GL objects (buffers, programs, the pick framebuffer) while the context that made
    // them is current, before it goes; the next initGL() makes them again.
    void releaseGL();

private:
    QVector<PrintableMesh> printableMeshes(bool text, QVector<bool>* perVertex) const;
    void drawAxes();
    void drawLabels();
    void drawRefPlane();
    void drawItems(bool pick);
    void drawArrowHead(int axis, bool pick);
    PlotItem* itemAt(int row) const;
    void resetViewPrivate(const QVector3D& angles);
    // The vertex points of a surface. Its index list draws a point per index, so a vertex indexed
    // n times, or vertices at one position, put the same point on the screen again and again.
    // When every vertex is indexed and there are fewer vertices than indexes, each vertex is drawn
    // once (`byVertex`). Otherwise one index per position puts the same pixels there: the first
    // index of each position, in their order, where the depth test keeps the first of equal
    // depths (GL_LESS); the last one of each, in their order, where it lets the last one win
    // (GL_LEQUAL). The lists are empty when they would be no shorter than the index list.
    struct VertexPoints
    {
        bool byVertex = false;
        QVector<GLuint> firstOfEach;
        QVector<GLuint> lastOfEach;
    };
    struct ProgramLocations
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
    struct LitMesh
    {
        QVector<GLuint> indexes;
        int vertexCount = 0;
        QVector3D upwards;
        float lowest = 0;
        float highest = 0;
    };
    static ProgramLocations locations(QOpenGLShaderProgram& program);
    QOpenGLBuffer surfaceBuffer(PlotItem* item, const VertexPoints** points);
    void drawSurface(QOpenGLShaderProgram& program, const ProgramLocations& at, PlotItem* item,
                     GLenum primitive, bool pick);
    void drawLitSurface(QOpenGLShaderProgram& program, const ProgramLocations& at, PlotItem* item);
    void destroyBuffer(PlotItem* item);
    void releaseBuffers();

    // Follows the model's signals; not a member by value, as this class is not a QObject.
    std::unique_ptr<PlotModelBinding> m_binding;
    QMap<PlotItem*, QOpenGLBuffer> m_itemGeometries;
    // How the vertex points of each cached surface are drawn (see surfaceBuffer()).
    QHash<PlotItem*, VertexPoints> m_vertexPoints;
    QHash<PlotItem*, LitMesh> m_litMeshes;
    // The argument intervals each plot's geometry was last computed over.
    QHash<PlotItem*, QVector<QPair<double, double>>> m_sampledIntervals;
    PlotStyle m_plotStyle;
    PlottingFocusPolicy m_plottingFocusPolicy;
    QRectF m_viewport;
    float m_depth;
    double m_fov;
    QMatrix4x4 m_modelView;
    QVector3D m_rotationAxis;
    CartesianAxis m_hintedAxis;
    bool m_simpleRotation;
    QVector3D m_rotationAngles;
    QColor m_referencePlaneColor;
    // Made anew by each initGL(): a program belongs to the context it was linked in.
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    ProgramLocations m_at;
    QMatrix4x4 m_projection;

    // The pick pass: the arrow heads in their exact colours over the scene's depth, drawn into a
    // framebuffer of its own so that the displayed frame keeps its shading.
    std::unique_ptr<QOpenGLShaderProgram> m_pickProgram;
    ProgramLocations m_pickAt;
    std::unique_ptr<QOpenGLShaderProgram> m_litProgram;
    ProgramLocations m_litAt;
    bool m_heightColorMap = false;
    std::unique_ptr<QOpenGLFramebufferObject> m_pickBuffer;
    bool m_glReady;
    int m_uploadCount;
    bool m_binaryStl = false;

    static const unsigned char XAxisArrowColor[3];
    static const unsigned char YAxisArrowColor[3];
    static const unsigned char ZAxisArrowColor[3];
};

} // namespace Zorvan

#endif
