// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PICTUREWRITER_H
#define ZORVAN_PICTUREWRITER_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <QColor>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QFont;
class QImage;
class QRectF;
class QPaintDevice;
class QPainter;

namespace Zorvan {

class PictureWriterPrivate;
class PlaneCurve;
class Plotter2D;

/// How a picture is written. Every field has a default that leaves the picture as the plotter
/// draws it; values out of range (a ratio, width or density that is not positive) count as unset.
struct ZORVANPLOT_EXPORT PictureOptions
{
    /// When the picture carries a legend.
    enum Legend {
        NoLegend,         //!< No legend.
        ShowLegend,       //!< A legend whatever the number of plots.
        LegendForSeveral  //!< A legend when two or more plots are visible.
    };

    /// The document title stored in SVG and PDF files; none when empty (then `heading` is).
    QString title;
    /// Pixels of a PNG per pixel of the plotter, as on a high-density screen.
    double devicePixelRatio = 1.0;

    /// A title drawn at the top of the picture; none when empty.
    QString heading;
    /// A box listing the visible plots, each as a stroke of its colour and its formula (its name
    /// when it has none), where it covers no curve, axis or label: in a corner of the plot, at
    /// the middle of an edge, or in a band beside or below the plot, which then shrinks. A
    /// picture too small for any of these has no legend.
    Legend legend = NoLegend;
    /// The curves' stroke width in pixels; 0 keeps the plotter's.
    double lineWidth = 0;
    /// What the picture is drawn on; an invalid colour keeps the plotter's background, a
    /// transparent one leaves a PNG transparent and an SVG or PDF without a background.
    QColor background;
    /// Pixels per inch of a PNG. The picture keeps its size in inches (96 plotter pixels to the
    /// inch) and gets dpi / 96 times the pixels in each direction; the file records the density.
    /// 0 leaves a PNG at 96 pixels to the inch. SVG and PDF are drawn as lines and text and do
    /// not need it.
    double dpi = 0;
};

/**
 * Writes a plotter's picture, or an image already rendered, to a PNG, SVG or PDF file.
 *
 * The file is written to the side and put in place only once complete, so a failed write (an
 * unknown format, an empty picture, a folder that cannot be written) leaves any previous file
 * untouched and returns false; the reason is then told by errorString(). The writer borrows the
 * plotter only for the call and leaves its settings as they were. Use it from the thread that owns
 * the plotter and its model, normally the GUI thread; it needs a QGuiApplication for fonts.
 */
class ZORVANPLOT_EXPORT PictureWriter
{
public:
    /// The kinds of file written.
    enum Format {
        PngFormat,     //!< A raster image, PNG.
        SvgFormat,     //!< Lines and text, SVG.
        PdfFormat,     //!< Lines and text on one PDF page.
        UnknownFormat  //!< Anything else: write() refuses it.
    };

    /// A writer with `options`.
    explicit PictureWriter(const PictureOptions& options = PictureOptions());
    /// A writer with the options and the last outcome of `other`.
    PictureWriter(const PictureWriter& other);
    /// Takes the options and the last outcome of `other`.
    PictureWriter& operator=(const PictureWriter& other);
    ~PictureWriter();

    /// How pictures are written.
    PictureOptions options() const;
    /// Sets how the next pictures are written.
    void setOptions(const PictureOptions& options);

    /// The format named by the suffix of `path` ("png", "svg", "pdf", in any case).
    static Format formatForPath(const QString& path);
    /// The size in pixels a picture asked for at `size` comes out at: a PDF page is made of whole
    /// points, 96 pixels to the inch. A plotter drawn into a PDF should be given this size.
    static QSize pictureSize(Format format, const QSize& size);

    /// Writes the plotter's picture at its painted size (grid, axes, visible curves, and the
    /// title and legend of the options) to `path`; false, with errorString(), on failure.
    bool write(Plotter2D& plotter, const QString& path, Format format);
    /// Writes `image` as it stands (a rendered frame) to `path`: its pixels become the picture's.
    /// False, with errorString(), on failure, a null image included.
    bool write(const QImage& image, const QString& path, Format format);

    /// The colours given to plots one after the other: ten that stay apart for the colour-blind
    /// too (red-green blindness included) and against a white background.
    static QVector<QColor> palette();
    /// palette()[index modulo its size], negative indices included.
    static QColor paletteColor(int index);

    /// What went wrong in the last write, translated; empty after a success.
    QString errorString() const;
    /// Whether the last picture of a plotter went without the legend its options asked for:
    /// the picture had no room for one that covers nothing.
    bool legendLeftOut() const;

private:
    bool writeFile(const QString& path, Format format, const QSize& size,
                   const std::function<void(QPaintDevice*)>& paint, const QColor& background);
    void drawDecorations(Plotter2D& plotter, QPainter* painter, const QRectF& legend,
                         const QSize& size) const;
    double titleBand() const;
    bool wantsLegend(Plotter2D& plotter) const;
    QRectF placeLegend(Plotter2D& plotter) const;
    static QVector<PlaneCurve*> visibleCurves(Plotter2D& plotter);
    static QString legendText(PlaneCurve* curve);
    static QFont titleFont();
    static QFont legendFont();

    std::unique_ptr<PictureWriterPrivate> d;
};

} // namespace Zorvan

#endif
