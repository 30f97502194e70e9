// SPDX-License-Identifier: MIT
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

/**
 * Draws the space plots of a model (surfaces and space curves) with OpenGL ES 2 shaders, with
 * three axes and a reference grid, and keeps the camera.
 *
 * A host that owns a GL surface derives from it, calls initGL() and drawPlots() with its context
 * current and implements the hooks. The model is not owned and may go first: its destruction
 * drops the plots. The GL objects belong to the host's context; the host makes it current before
 * destroying the plotter or the context (see releaseGL()). Use it from the GUI thread only.
 * Rows that hold no space plot are skipped, and a failed save or export returns false and leaves
 * any previous file as it was.
 */
class ZORVANPLOT_EXPORT Plotter3DES : public QOpenGLFunctions
{
public:
    /// A plotter following `model` (not owned; null for none) with the initial camera.
    explicit Plotter3DES(QAbstractItemModel* model = nullptr);
    /// Releases the GPU buffers, then the programs; make the host's context current before.
    virtual ~Plotter3DES();

    /// Resolves the GL functions and builds the programs, then computes the model's plots.
    /// Called again for a new context, it makes every GL object anew. Needs the context current.
    virtual void initGL();
    /// Follows the host's area in pixels: a perspective of the field of view over its aspect
    /// ratio. An area without height keeps the identity projection.
    virtual void setViewport(const QRectF& viewport);
    /// The row of the host's current plot, or -1.
    virtual int currentPlot() const = 0;
    /// Called by setModel() after the model pointer changed.
    virtual void modelChanged() = 0;
    /// Asks the host to repaint; the host then calls drawPlots().
    virtual void renderGL() = 0;
    /// The last rendered frame.
    virtual QImage grabImage() = 0;

    /// Renders one frame into the bound framebuffer: black, then (with a model) the axes, the
    /// reference grid and every visible space plot in row order. Needs the context current.
    void drawPlots();
    /// Re-reads the top-level rows `start` to `end` (whatever `parent`): drops each space plot's
    /// buffer and computes its geometry when visible, then asks for a repaint. Rows without a
    /// space plot are skipped; the first row outside the model ends the range without a repaint.
    void updatePlots(const QModelIndex& parent, int start, int end);

    /// Shows `model` (not owned; null for none) and follows its signals, no longer those of the
    /// previous one, whose buffers go; then calls modelChanged().
    void setModel(QAbstractItemModel* model);
    /// The model shown, or null.
    QAbstractItemModel* model() const;

    /// How surfaces are drawn; switching to or from the lit style rebuilds their buffers.
    void setPlotStyle(PlotStyle style);
    /// How surfaces are drawn (filled triangles by default).
    PlotStyle plotStyle() const { return m_plotStyle; }
    /// Explicit surfaces of the lit style coloured by their height (viridis) instead of their
    /// plot's colour; no effect on other styles.
    void setHeightColorMap(bool on);
    /// Whether lit explicit surfaces are coloured by their height.
    bool heightColorMap() const { return m_heightColorMap; }
    /// Kept for the host; every visible space plot is drawn whatever the policy.
    void setPlottingFocusPolicy(PlottingFocusPolicy policy);
    /// The policy kept for the host.
    PlottingFocusPolicy plottingFocusPolicy() const { return m_plottingFocusPolicy; }
    /// The colour of the reference grid, used from the next frame; no repaint is asked for.
    void setReferencePlaneColor(const QColor& color);
    /// The colour of the reference grid (dark grey by default).
    QColor referencePlaneColor() const { return m_referencePlaneColor; }
    /// The height of the reference grid in world units (-5).
    float referencePlaneDepth() const { return m_depth; }

    /// Multiplies the field of view by `factor`, kept within 1 to 140 degrees; below 1 zooms in.
    void scale(double factor);
    /// Turns the scene for a pointer move of `dx`, `dy` pixels (positive to the left and
    /// upwards): one degree per pixel in the simple mode, about the fixed axis otherwise, where
    /// nothing happens while no axis is fixed.
    void rotate(int dx, int dy);
    /// Back to the initial view; the field of view, the rotation mode and the fixed axis stay.
    void resetViewport();
    /// Fixes the axis the scene turns about; the null vector releases it. No repaint.
    void fixRotation(const QVector3D& axis);
    /// Whether an axis of rotation is fixed.
    bool isRotationFixed() const;
    /// Chooses the simple rotation (about x and z by the pointer's move) or the fixed-axis one.
    void setUseSimpleRotation(bool simple);
    /// Whether the simple rotation is used.
    bool isUsingSimpleRotation() const { return m_simpleRotation; }
    /// The axis whose arrow head lies under the widget pixel (`x`, `y`), origin top left, or
    /// AxisNone; an arrow hidden behind a surface is not picked. Needs the context current; the
    /// bound framebuffer, the GL viewport and the scissor test are restored.
    CartesianAxis selectAxisArrow(int x, int y);
    /// Draws the arrow of `axis` highlighted until hideAxisHint(); AxisNone is ignored.
    void showAxisArrowHint(CartesianAxis axis);
    /// Ends the highlight of showAxisArrowHint().
    void hideAxisHint();

    /// The host's area in pixels, as last given to setViewport().
    QRectF viewport() const { return m_viewport; }
    /// The vertical field of view in degrees.
    double fieldOfView() const { return m_fov; }
    /// The camera's model-view matrix.
    QMatrix4x4 modelViewMatrix() const { return m_modelView; }
    /// The perspective projection matrix.
    QMatrix4x4 projectionMatrix() const { return m_projection; }
    /// The fixed axis of rotation; the null vector when none is fixed.
    QVector3D rotationAxis() const { return m_rotationAxis; }
    /// The angles about x, y and z, in degrees, that the simple rotation and resetViewport() set.
    QVector3D rotationAngles() const { return m_rotationAngles; }
    /// The axis highlighted by showAxisArrowHint(), or AxisNone.
    CartesianAxis hintedAxis() const { return m_hintedAxis; }

    /// What save() writes, by the file's suffix.
    enum OutputKind {
        ImageOutput, //!< The frame, as an image in the format of the suffix.
        PdfOutput,   //!< The frame on one PDF page of its size.
        X3dOutput,   //!< The visible surfaces as X3D.
        StlOutput    //!< The visible surfaces as STL.
    };
    /// What save() writes to `path`, by its suffix as it stands (lower case): an image for any
    /// suffix but the geometry and PDF ones.
    static OutputKind outputKindOf(const QString& path);
    /// The suffixes of the formats of filters(), each once, in lower case: png, pdf, x3d, stl.
    static QStringList outputSuffixes();
    /// Whether `filter`, one of filters(), writes binary STL.
    static bool isBinaryStlFilter(const QString& filter);

    /// Writes the visible surfaces in row order as STL when `path` ends in ".stl" (binary after
    /// setBinaryStl(true)), as X3D otherwise. The file replaces `path` only when complete; on
    /// failure a warning names the path and false is returned.
    bool exportSurfaces(const QString& path) const;
    /// Whether STL is written binary rather than as text.
    void setBinaryStl(bool binary);
    /// Whether STL is written binary.
    bool isBinaryStl() const { return m_binaryStl; }
    /// The size in pixels of the pictures save() writes, for the host's grabImage(); empty:
    /// the host's own frame.
    void setPictureSize(const QSize& size) { m_pictureSize = size; }
    /// The size set by setPictureSize().
    QSize pictureSize() const { return m_pictureSize; }
    /// The frame drawn into an offscreen framebuffer of `size` pixels (the camera takes its
    /// proportions); null when there is none to be had. Needs the context current; the bound
    /// framebuffer, the GL viewport and the plotter's viewport stay as they were.
    QImage drawImage(const QSize& size);
    /// Saves to a local file by its lower-case suffix: ".x3d" and ".stl" export the surfaces,
    /// ".pdf" puts the frame on one page, anything else writes the frame as an image. False when
    /// the URL is not a local file or the file could not be written; a previous file stays.
    bool save(const QUrl& url);
    /// save() of a local file whose suffix may be in any case (Surface.PDF, MESH.STL).
    bool saveFile(const QString& path);
    /// The file dialog's filters: PNG, PDF, X3D, STL and binary STL, in this order.
    QStringList filters() const;

    /// Surface buffers built (uploaded to the GPU) since construction.
    int bufferUploadCount() const { return m_uploadCount; }
    /// Surfaces whose buffers are held.
    int cachedBufferCount() const { return m_itemGeometries.size(); }

protected:
    /// Computes the geometry of a space curve or surface that has none yet, or whose argument
    /// intervals changed since it was last computed.
    void addPlots(PlotItem* item);
    /// Frees the GL objects (buffers, programs, the pick framebuffer) while the context that made
    /// them is current, before it goes; the next initGL() makes them again.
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
    QSize m_pictureSize;

    static const unsigned char XAxisArrowColor[3];
    static const unsigned char YAxisArrowColor[3];
    static const unsigned char ZAxisArrowColor[3];
};

} // namespace Zorvan

#endif
