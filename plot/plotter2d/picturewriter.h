#ifndef ZORVAN_PICTUREWRITER_H
#define ZORVAN_PICTUREWRITER_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <QSize>
#include <QString>

#include <functional>

class QColor;
class QImage;
class QPaintDevice;

namespace Zorvan {

class Plotter2D;

// How a picture is written. Later needs (a legend, a title drawn on the picture, a palette, a
// background, a resolution) are meant to join here, each with a default that keeps today's output.
struct ZORVANPLOT_EXPORT PictureOptions
{
    // The document title stored in SVG and PDF files; none when empty.
    QString title;
    // Pixels of a PNG per pixel of the plotter, as on a high-density screen.
    double devicePixelRatio = 1.0;
};

// Writes a plotter's picture, or an image already rendered, to a PNG, SVG or PDF file. The file
// is written to the side and put in place only once complete, so a failed write leaves any
// previous file untouched; the failure is then told by errorString().
class ZORVANPLOT_EXPORT PictureWriter
{
public:
    enum Format {
        PngFormat,
        SvgFormat,
        PdfFormat,
        UnknownFormat
    };

    explicit PictureWriter(const PictureOptions& options = PictureOptions());

    PictureOptions options() const { return m_options; }
    void setOptions(const PictureOptions& options) { m_options = options; }

    // The format named by the suffix of `path` ("png", "svg", "pdf", in any case).
    static Format formatForPath(const QString& path);
    // The size in pixels a picture asked for at `size` comes out at: a PDF page is made of whole
    // points, 96 pixels to the inch. A plotter drawn into a PDF should be given this size.
    static QSize pictureSize(Format format, const QSize& size);

    // The plotter's picture at its painted size: grid, axes and visible curves.
    bool write(Plotter2D& plotter, const QString& path, Format format);
    // An image as it stands (a rendered frame); its pixels become the picture's.
    bool write(const QImage& image, const QString& path, Format format);

    // What went wrong in the last write; empty after a success.
    QString errorString() const { return m_error; }

private:
    bool writeFile(const QString& path, Format format, const QSize& size,
                   const std::function<void(QPaintDevice*)>& paint, const QColor& background);

    PictureOptions m_options;
    QString m_error;
};

} // namespace Zorvan

#endif
