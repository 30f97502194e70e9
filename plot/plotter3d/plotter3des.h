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
class Plotter3DESPrivate;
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
    PlotStyle plotStyle() const;
    /// Explicit surfaces of the lit style coloured by their height (viridis) instead of their
    /// plot's colour; no effect on other styles.
    void setHeightColorMap(bool on);
    /// Whether lit explicit surfaces are coloured by their height.
    bool heightColorMap() const;
    /// Kept for the host; every visible space plot is drawn whatever the policy.
    void setPlottingFocusPolicy(PlottingFocusPolicy policy);
    /// The policy kept for the host.
    PlottingFocusPolicy plottingFocusPolicy() const;
    /// The colour of the reference grid, used from the next frame; no repaint is asked for.
    void setReferencePlaneColor(const QColor& color);
    /// The colour of the reference grid (dark grey by default).
    QColor referencePlaneColor() const;
    /// The height of the reference grid in world units (-5).
    float referencePlaneDepth() const;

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
    bool isUsingSimpleRotation() const;
    /// The axis whose arrow head lies under the widget pixel (`x`, `y`), origin top left, or
    /// AxisNone; an arrow hidden behind a surface is not picked. Needs the context current; the
    /// bound framebuffer, the GL viewport and the scissor test are restored.
    CartesianAxis selectAxisArrow(int x, int y);
    /// Draws the arrow of `axis` highlighted until hideAxisHint(); AxisNone is ignored.
    void showAxisArrowHint(CartesianAxis axis);
    /// Ends the highlight of showAxisArrowHint().
    void hideAxisHint();

    /// The host's area in pixels, as last given to setViewport().
    QRectF viewport() const;
    /// The vertical field of view in degrees.
    double fieldOfView() const;
    /// The camera's model-view matrix.
    QMatrix4x4 modelViewMatrix() const;
    /// The perspective projection matrix.
    QMatrix4x4 projectionMatrix() const;
    /// The fixed axis of rotation; the null vector when none is fixed.
    QVector3D rotationAxis() const;
    /// The angles about x, y and z, in degrees, that the simple rotation and resetViewport() set.
    QVector3D rotationAngles() const;
    /// The axis highlighted by showAxisArrowHint(), or AxisNone.
    CartesianAxis hintedAxis() const;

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
    bool isBinaryStl() const;
    /// The size in pixels of the pictures save() writes, for the host's grabImage(); empty:
    /// the host's own frame.
    void setPictureSize(const QSize& size);
    /// The size set by setPictureSize().
    QSize pictureSize() const;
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
    int bufferUploadCount() const;
    /// Surfaces whose buffers are held.
    int cachedBufferCount() const;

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
    friend class Plotter3DESPrivate;
    struct VertexPoints;
    struct ProgramLocations;
    struct LitMesh;
    static ProgramLocations locations(QOpenGLShaderProgram& program);
    QOpenGLBuffer surfaceBuffer(PlotItem* item, const VertexPoints** points);
    void drawSurface(QOpenGLShaderProgram& program, const ProgramLocations& at, PlotItem* item,
                     GLenum primitive, bool pick);
    void drawLitSurface(QOpenGLShaderProgram& program, const ProgramLocations& at, PlotItem* item);
    void destroyBuffer(PlotItem* item);
    void releaseBuffers();

    std::unique_ptr<Plotter3DESPrivate> d;
};

} // namespace Zorvan

#endif
