#include "picturewriter.h"

#include "plotter2d.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace Zorvan {

namespace {

// Pictures count 96 pixels to the inch, 72 points.
const int PixelsPerInch = 96;
const double PointsPerPixel = 72.0 / PixelsPerInch;

QString tr(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

QPageSize pdfPage(const QSize& size)
{
    return QPageSize(QSizeF(size.width() * PointsPerPixel, size.height() * PointsPerPixel),
                     QPageSize::Point, QString(), QPageSize::ExactMatch);
}

} // namespace

PictureWriter::PictureWriter(const PictureOptions& options)
    : m_options(options)
{
}

PictureWriter::Format PictureWriter::formatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PngFormat;
    if (suffix == QLatin1String("svg"))
        return SvgFormat;
    if (suffix == QLatin1String("pdf"))
        return PdfFormat;
    return UnknownFormat;
}

QSize PictureWriter::pictureSize(Format format, const QSize& size)
{
    if (format != PdfFormat)
        return size;
    const QSize points = pdfPage(size).sizePoints();
    return QSize(qRound(points.width() / PointsPerPixel), qRound(points.height() / PointsPerPixel));
}

bool PictureWriter::write(Plotter2D& plotter, const QString& path, Format format)
{
    const QSize size(int(plotter.paintedSize.width()), int(plotter.paintedSize.height()));
    return writeFile(path, format, size,
                     [&plotter](QPaintDevice* device) { plotter.drawFunctions(device); },
                     plotter.backgroundColor());
}

bool PictureWriter::write(const QImage& image, const QString& path, Format format)
{
    if (image.isNull()) {
        m_error = tr("cannot write '%1': the picture is empty").arg(path);
        return false;
    }
    return writeFile(path, format, image.size(),
                     [&image](QPaintDevice* device) {
                         QPainter painter(device);
                         painter.drawImage(QRect(QPoint(0, 0), image.size()), image);
                     },
                     Qt::transparent);
}

// The picture goes to a temporary file next to `path`, which replaces `path` only once every
// write has succeeded.
bool PictureWriter::writeFile(const QString& path, Format format, const QSize& size,
                              const std::function<void(QPaintDevice*)>& paint,
                              const QColor& background)
{
    m_error.clear();
    if (format != PngFormat && format != SvgFormat && format != PdfFormat) {
        m_error = tr("cannot write '%1': the picture format is unknown").arg(path);
        return false;
    }
    if (size.isEmpty()) {
        m_error = tr("cannot write '%1': the picture has no size").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = tr("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    // The picture is drawn into memory and written in one write whose result is checked: the
    // SVG and PDF writers take a short write for a whole one, and a small file's only write
    // happens in commit(), which puts the file in place even when that write fails.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);

    bool drawn = true;
    switch (format) {
    case PngFormat: {
        const double ratio = m_options.devicePixelRatio > 0 ? m_options.devicePixelRatio : 1.0;
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            drawn = false;
            break;
        }
        image.setDevicePixelRatio(ratio);
        image.fill(background);
        paint(&image);
        drawn = image.save(&buffer, "PNG");
        break;
    }
    case SvgFormat: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        if (!m_options.title.isEmpty())
            generator.setTitle(m_options.title);
        paint(&generator);
        break;
    }
    case PdfFormat: {
        QPdfWriter writer(&buffer);
        writer.setResolution(PixelsPerInch);
        writer.setPageSize(pdfPage(size));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!m_options.title.isEmpty())
            writer.setTitle(m_options.title);
        paint(&writer);
        break;
    }
    case UnknownFormat:
        break;
    }

    // Every format leaves something; nothing written means the painter never began.
    if (!drawn || bytes.isEmpty()) {
        file.cancelWriting();
        m_error = tr("cannot write '%1': %2").arg(path, tr("the picture could not be drawn"));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : tr("not every byte could be written");
        file.cancelWriting();
        m_error = tr("cannot write '%1': %2").arg(path, reason);
        return false;
    }
    if (!file.commit()) {
        m_error = tr("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Zorvan
