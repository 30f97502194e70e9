// SPDX-License-Identifier: MIT
#include "picturewriter.h"

#include "plotter2d.h"
#include "plotter2d_p.h"

#include "planecurve.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zorvan {

namespace {

// Pictures count 96 pixels to the inch, 72 points.
const int PixelsPerInch = 96;
const double PointsPerPixel = 72.0 / PixelsPerInch;

// Room around the legend and the title, and inside them, in pixels.
const double Margin = 10;
const double Padding = 7;
// The stroke of a plot's colour in the legend.
const double Swatch = 26;

void appendBigEndian(QByteArray* out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out->append(bytes, 4);
}

void appendChunk(QByteArray* out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const int start = out->size();
    out->append(type, 4);
    out->append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out->constData() + start), uInt(out->size() - start));
    appendBigEndian(out, quint32(crc));
}

// An opaque image as an 8-bit RGB PNG. Each row is filtered as the difference from the row above,
// which leaves the flat background and the grid's vertical lines as zeros, and deflated at the
// fastest level: on a plot this writes a file about as small as the general encoder's, several
// times faster, since it weighs no filters per row.
// Drawing may leave the upper halves of the processor's wide vector registers in use (the
// raster engine's AVX routines); until they are cleared, every SSE instruction of the encoders
// that follow runs several times slower (deflate took three times as long). Clearing them costs
// nothing, and is done only where the processor has them.
void clearUpperVectorState()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        asm volatile("vzeroupper" ::: "memory", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7"
#if defined(__x86_64__)
                     , "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15"
#endif
        );
#endif
}

bool writeOpaquePng(const QImage& image, QIODevice* device)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width(), height = rgb.height();
    QByteArray out("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    appendBigEndian(&header, quint32(width));
    appendBigEndian(&header, quint32(height));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    appendChunk(&out, "IHDR", header);
    if (rgb.dotsPerMeterX() > 0 && rgb.dotsPerMeterY() > 0) {
        QByteArray density;
        appendBigEndian(&density, quint32(rgb.dotsPerMeterX()));
        appendBigEndian(&density, quint32(rgb.dotsPerMeterY()));
        density.append('\x01'); // per metre
        appendChunk(&out, "pHYs", density);
    }

    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK)
        return false;
    const size_t rowBytes = 1 + 3 * size_t(width);
    std::vector<unsigned char> previous(rowBytes, 0), current(rowBytes), filtered(rowBytes);
    // A plot deflates to a small part of its pixels; the buffer grows when it does not.
    QByteArray data(int(std::min<size_t>(65536 + rowBytes * size_t(height) / 8, 1u << 28)), Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = uInt(data.size());
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        unsigned char* c = current.data() + 1;
        for (int x = 0; x < width; ++x) {
            *c++ = uchar(qRed(line[x]));
            *c++ = uchar(qGreen(line[x]));
            *c++ = uchar(qBlue(line[x]));
        }
        filtered[0] = 2; // Up
        for (size_t i = 1; i < rowBytes; ++i)
            filtered[i] = uchar(current[i] - previous[i]);
        std::swap(previous, current);
        stream.next_in = filtered.data();
        stream.avail_in = uInt(rowBytes);
        while (stream.avail_in > 0 && ok) {
            if (stream.avail_out == 0) {
                const int used = data.size();
                data.resize(used + used / 2 + 65536);
                stream.next_out = reinterpret_cast<Bytef*>(data.data() + used);
                stream.avail_out = uInt(data.size() - used);
            }
            ok = deflate(&stream, Z_NO_FLUSH) == Z_OK;
        }
    }
    int status = Z_OK;
    while (ok && status == Z_OK) {
        if (stream.avail_out == 0) {
            const int used = data.size();
            data.resize(used + 65536);
            stream.next_out = reinterpret_cast<Bytef*>(data.data() + used);
            stream.avail_out = uInt(data.size() - used);
        }
        status = deflate(&stream, Z_FINISH);
        ok = status == Z_OK || status == Z_STREAM_END;
    }
    data.resize(int(stream.total_out));
    deflateEnd(&stream);
    if (!ok)
        return false;
    appendChunk(&out, "IDAT", data);
    appendChunk(&out, "IEND", QByteArray());
    return device->write(out) == out.size();
}

QPageSize pdfPage(const QSize& size)
{
    return QPageSize(QSizeF(size.width() * PointsPerPixel, size.height() * PointsPerPixel),
                     QPageSize::Point, QString(), QPageSize::ExactMatch);
}

} // namespace

class PictureWriterPrivate
{
public:
    PictureOptions options;
    QString error;
    bool legendLeftOut = false;
};

PictureWriter::PictureWriter(const PictureOptions& options)
    : d(new PictureWriterPrivate)
{
    d->options = options;
}

PictureWriter::PictureWriter(const PictureWriter& other)
    : d(new PictureWriterPrivate(*other.d))
{
}

PictureWriter& PictureWriter::operator=(const PictureWriter& other)
{
    *d = *other.d;
    return *this;
}

PictureWriter::~PictureWriter() = default;

PictureOptions PictureWriter::options() const
{
    return d->options;
}

void PictureWriter::setOptions(const PictureOptions& options)
{
    d->options = options;
}

QString PictureWriter::errorString() const
{
    return d->error;
}

bool PictureWriter::legendLeftOut() const
{
    return d->legendLeftOut;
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

QVector<QColor> PictureWriter::palette()
{
    // Blue, vermilion, bluish green, reddish purple, orange, sky blue, wine, olive, indigo and
    // yellow: hues that differ in lightness as well, so that they stay apart without red-green
    // vision; the pale yellow comes last.
    static const QVector<QColor> colors{
        QColor(0x00, 0x72, 0xb2), QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x9e, 0x73),
        QColor(0xcc, 0x79, 0xa7), QColor(0xe6, 0x9f, 0x00), QColor(0x56, 0xb4, 0xe9),
        QColor(0x88, 0x22, 0x55), QColor(0x99, 0x99, 0x33), QColor(0x33, 0x22, 0x88),
        QColor(0xf0, 0xe4, 0x42)};
    return colors;
}

QColor PictureWriter::paletteColor(int index)
{
    const QVector<QColor> colors = palette();
    const int n = colors.size();
    return colors[((index % n) + n) % n];
}

bool PictureWriter::write(Plotter2D& plotter, const QString& path, Format format)
{
    const QSize size(int(plotter.d->paintedSize.width()), int(plotter.d->paintedSize.height()));
    const QColor background = d->options.background.isValid() ? d->options.background : plotter.backgroundColor();

    // The plotter draws with the picture's line width and background (its sub-grid colour
    // follows the background), below the title's band, and calls back for the legend and title;
    // all as it was after.
    struct Restore
    {
        Plotter2D& plotter;
        double width;
        QColor background;
        QSizeF size;
        ~Restore()
        {
            plotter.d->curveWidth = width;
            plotter.d->backgroundColor = background;
            plotter.d->overlay = nullptr;
            plotter.d->underlay = nullptr;
            plotter.d->reserved.clear();
            plotter.d->origin = QPointF();
            if (plotter.d->paintedSize != size)
                plotter.setPaintedSize(size.toSize());
        }
    } restore{plotter, plotter.d->curveWidth, plotter.d->backgroundColor, plotter.d->paintedSize};
    if (d->options.lineWidth > 0)
        plotter.d->curveWidth = d->options.lineWidth;
    if (background.alpha() == 255)
        plotter.d->backgroundColor = background;

    // The title has a band of its own above the plot, unless it would take half the picture.
    const double band = titleBand();
    if (band > 0 && band < size.height() / 2.0) {
        plotter.setPaintedSize(QSize(size.width(), size.height() - int(std::ceil(band))));
        plotter.d->origin = QPointF(0, std::ceil(band));
    }
    const QRectF legend = placeLegend(plotter);
    d->legendLeftOut = legend.isNull() && wantsLegend(plotter);
    if (!legend.isNull())
        plotter.d->reserved << legend;

    plotter.d->overlay = [this, &plotter, legend, size](QPainter* painter) {
        drawDecorations(plotter, painter, legend, size);
    };
    // A document has no background of its own: one asked for is painted under the grid.
    if (d->options.background.isValid() && d->options.background.alpha() > 0) {
        plotter.d->underlay = [size, background](QPainter* painter) {
            painter->fillRect(QRectF(QPointF(0, 0), QSizeF(size)), background);
        };
    }
    return writeFile(path, format, size,
                     [&plotter](QPaintDevice* device) { plotter.drawFunctions(device); },
                     background);
}

QFont PictureWriter::titleFont()
{
    QFont font;
    font.setPixelSize(18);
    font.setBold(true);
    return font;
}

// The height of the title's band at the top of the picture; 0 without a title.
double PictureWriter::titleBand() const
{
    if (d->options.heading.isEmpty())
        return 0;
    return QFontMetricsF(titleFont()).height() + Padding + Margin;
}

QVector<PlaneCurve*> PictureWriter::visibleCurves(Plotter2D& plotter)
{
    QVector<PlaneCurve*> curves;
    if (QAbstractItemModel* model = plotter.model()) {
        for (int row = 0; row < model->rowCount(); ++row) {
            auto* curve = dynamic_cast<PlaneCurve*>(plotter.itemAt(row));
            if (curve && curve->isVisible())
                curves << curve;
        }
    }
    return curves;
}

namespace {

// Text metrics of the pictures: 96 pixels to the inch, as every format is drawn.
QPaintDevice* metricsDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(PixelsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(PixelsPerInch / 0.0254));
        return image;
    }();
    return &device;
}

} // namespace

// Whether the options ask for a legend of the plotter's visible curves.
bool PictureWriter::wantsLegend(Plotter2D& plotter) const
{
    const int curves = visibleCurves(plotter).size();
    return d->options.legend == PictureOptions::ShowLegend ? curves > 0
        : d->options.legend == PictureOptions::LegendForSeveral && curves > 1;
}

// The legend's box in the plotter's pixels, where it covers nothing drawn: a corner of the plot
// (top right, top left, bottom right, bottom left), else the middle of an edge (top, bottom,
// right, left), else a band of its own beside the plot or below it, which the plot gives up;
// null without a legend, or when none of these has room.
QRectF PictureWriter::placeLegend(Plotter2D& plotter) const
{
    if (!wantsLegend(plotter))
        return QRectF();
    const QVector<PlaneCurve*> curves = visibleCurves(plotter);
    const QFontMetricsF metrics(legendFont());
    const QSizeF area = plotter.d->paintedSize;
    const double row = std::max(metrics.height(), 14.0) + 4;
    const double longest = std::max(80.0, std::min(360.0, area.width() * 0.45));
    double textWidth = 0;
    for (PlaneCurve* curve : curves)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(metrics.elidedText(legendText(curve), Qt::ElideRight, longest)));
    const QSizeF size(std::ceil(2 * Padding + Swatch + Padding + textWidth), std::ceil(2 * Padding + curves.size() * row - 4));

    const double w = area.width(), h = area.height();
    const double right = w - Margin - size.width(), bottom = h - Margin - size.height();
    const double centre = (w - size.width()) / 2, middle = (h - size.height()) / 2;
    const QPointF inside[] = {{right, Margin}, {Margin, Margin}, {right, bottom}, {Margin, bottom},
                              {centre, Margin}, {centre, bottom}, {right, middle}, {Margin, middle}};
    constexpr int places = int(sizeof(inside) / sizeof(inside[0]));
    // A place is taken where a curve's stroke comes near the box (one brushing it reads as
    // covered), a main axis runs through it, or a text of the grid lies within half a margin:
    // the tick labels keep less than that from what is reserved, so none is lost to the legend.
    bool taken[places];
    QRectF near[places];
    const double width = d->options.lineWidth > 0 ? d->options.lineWidth
                                                 : plotter.d->curveWidth > 0 ? plotter.d->curveWidth : 2;
    const double reach = 3 + (width + 1) / 2;
    const QVector<QRect> texts = plotter.drawnTextRects(metricsDevice());
    for (int i = 0; i < places; ++i) {
        const QRectF box(inside[i], size);
        taken[i] = !QRectF(Margin, Margin, w - 2 * Margin, h - 2 * Margin).contains(box);
        near[i] = box.adjusted(-reach, -reach, reach, reach);
        const QRectF clear = box.adjusted(-Margin / 2, -Margin / 2, Margin / 2, Margin / 2);
        for (const QRect& text : texts)
            taken[i] = taken[i] || clear.intersects(QRectF(text));
    }
    const auto meet = [&](QLineF line) {
        for (int i = 0; i < places; ++i) {
            QLineF piece = line;
            taken[i] = taken[i] || clipLine(piece, near[i]);
        }
    };
    for (const QLineF& axis : plotter.axisLines())
        meet(axis);
    // The segments as drawn: pieces broken at the jumps and at NaN, an infinite end taken to
    // the edge it points to, a lone point as a segment of no length.
    const auto bounded = [w, h](const QPointF& p) {
        const auto clamp = [](double v, double extent) { return std::isinf(v) ? (v < 0 ? 0.0 : extent) : v; };
        return QPointF(clamp(p.x(), w), clamp(p.y(), h));
    };
    for (PlaneCurve* curve : curves) {
        const QVector<QPointF>& points = curve->points();
        const QVector<int>& jumps = curve->jumps();
        int nextJump = 0;
        QPointF previous(qQNaN(), qQNaN());
        for (int n = 0; n < points.size(); ++n) {
            bool starts = false;
            while (nextJump < jumps.size() && jumps[nextJump] <= n)
                starts = starts || jumps[nextJump++] == n;
            const QPointF p = plotter.toWidget(points[n]);
            if (std::isnan(p.x()) || std::isnan(p.y())) {
                previous = p;
                continue;
            }
            const bool joined = !starts && !std::isnan(previous.x()) && !std::isnan(previous.y())
                && !(std::isinf(previous.x()) && std::isinf(p.x()))
                && !(std::isinf(previous.y()) && std::isinf(p.y()));
            if (joined)
                meet(QLineF(bounded(previous), bounded(p)));
            else if (std::isfinite(p.x()) && std::isfinite(p.y()))
                meet(QLineF(p, p));
            previous = p;
        }
    }
    for (int i = 0; i < places; ++i) {
        if (!taken[i])
            return QRectF(inside[i], size);
    }

    // Outside the plot: in a band beside it or below it, whichever takes the smaller part of
    // the plot, as long as the plot keeps most of its width or height.
    const double beside = size.width() + 2 * Margin, below = size.height() + 2 * Margin;
    const bool besideFits = beside <= 0.4 * w && below <= h;
    const bool belowFits = below <= 0.35 * h && beside <= w;
    if (besideFits && (!belowFits || beside / w <= below / h)) {
        plotter.setPaintedSize(QSize(int(w - beside), int(h)));
        return QRectF(QPointF(plotter.d->paintedSize.width() + Margin, Margin), size);
    }
    if (belowFits) {
        plotter.setPaintedSize(QSize(int(w), int(h - below)));
        return QRectF(QPointF(centre, plotter.d->paintedSize.height() + Margin), size);
    }
    return QRectF();
}

QFont PictureWriter::legendFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

QString PictureWriter::legendText(PlaneCurve* curve)
{
    return curve->display().isEmpty() ? curve->name() : curve->display();
}

// The title centred in its band at the top, and the legend in `legend` (the plotter's pixels),
// each on a box of the background that the curves beneath show through a little. The painter
// paints the whole picture of `size`.
void PictureWriter::drawDecorations(Plotter2D& plotter, QPainter* painter, const QRectF& legend,
                                    const QSize& size) const
{
    QColor box = d->options.background.isValid() && d->options.background.alpha() > 0
        ? d->options.background : plotter.backgroundColor();
    const QColor band = box;
    box.setAlpha(225);
    const QColor ink = box.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    if (!d->options.heading.isEmpty()) {
        const QFont font = titleFont();
        painter->setFont(font);
        const QFontMetricsF metrics(font, painter->device());
        const QString text = metrics.elidedText(d->options.heading, Qt::ElideRight, size.width() - 2 * (Margin + Padding));
        const double height = plotter.d->origin.y();
        if (height > 0) {
            // Curves clipped at the plot's edge; the band is the picture's own.
            if (band.alpha() > 0)
                painter->fillRect(QRectF(0, 0, size.width(), height), band);
            painter->setPen(ink);
            painter->drawText(QRectF(0, 0, size.width(), height), Qt::AlignCenter, text);
        } else {
            QRectF rect(0, Margin / 2, metrics.horizontalAdvance(text) + 2 * Padding, metrics.height() + Padding);
            rect.moveLeft((size.width() - rect.width()) / 2);
            painter->setPen(Qt::NoPen);
            painter->setBrush(box);
            painter->drawRoundedRect(rect, 4, 4);
            painter->setPen(ink);
            painter->drawText(rect, Qt::AlignCenter, text);
        }
    }
    if (legend.isNull())
        return;
    // A legend beside or below the plot has a band of the picture's own, as the title has.
    const QRectF plot(plotter.d->origin, plotter.d->paintedSize);
    if (band.alpha() > 0) {
        painter->fillRect(QRectF(plot.right(), plot.top(), size.width() - plot.right(), size.height() - plot.top()), band);
        painter->fillRect(QRectF(0, plot.bottom(), size.width(), size.height() - plot.bottom()), band);
    }

    const QVector<PlaneCurve*> curves = visibleCurves(plotter);
    const QFont font = legendFont();
    painter->setFont(font);
    const QFontMetricsF metrics(font, painter->device());
    const double row = std::max(QFontMetricsF(font).height(), 14.0) + 4;
    const double longest = std::max(80.0, std::min(360.0, plotter.d->paintedSize.width() * 0.45));
    const QRectF rect = legend.translated(plotter.d->origin);
    const double textWidth = rect.width() - 3 * Padding - Swatch;

    painter->setPen(QPen(QColor(0, 0, 0, 80), 1));
    painter->setBrush(box);
    painter->drawRoundedRect(rect, 4, 4);
    const double width = d->options.lineWidth > 0 ? d->options.lineWidth
                                                 : plotter.d->curveWidth > 0 ? plotter.d->curveWidth : 2;
    for (int n = 0; n < curves.size(); ++n) {
        const double y = rect.top() + Padding + n * row + (row - 4) / 2;
        painter->setPen(QPen(curves[n]->color(), std::min(width, row - 4), Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(QPointF(rect.left() + Padding, y), QPointF(rect.left() + Padding + Swatch, y));
        painter->setPen(ink);
        painter->drawText(QRectF(rect.left() + 2 * Padding + Swatch, y - row / 2, textWidth + 1, row),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(legendText(curves[n]), Qt::ElideRight, longest));
    }
}

bool PictureWriter::write(const QImage& image, const QString& path, Format format)
{
    d->legendLeftOut = false;
    if (image.isNull()) {
        d->error = QCoreApplication::tr("cannot write '%1': the picture is empty").arg(path);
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
    d->error.clear();
    if (format != PngFormat && format != SvgFormat && format != PdfFormat) {
        d->error = QCoreApplication::tr("cannot write '%1': the picture format is unknown").arg(path);
        return false;
    }
    if (size.isEmpty()) {
        d->error = QCoreApplication::tr("cannot write '%1': the picture has no size").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        d->error = QCoreApplication::tr("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    // The picture is drawn into memory and written in one write whose result is checked: the
    // SVG and PDF writers take a short write for a whole one, and a small file's only write
    // happens in commit(), which puts the file in place even when that write fails.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);

    const QString documentTitle = d->options.title.isEmpty() ? d->options.heading : d->options.title;
    bool drawn = true;
    switch (format) {
    case PngFormat: {
        const bool dense = d->options.dpi > 0 && std::isfinite(d->options.dpi);
        const double ratio = (d->options.devicePixelRatio > 0 ? d->options.devicePixelRatio : 1.0)
            * (dense ? d->options.dpi / PixelsPerInch : 1.0);
        // An opaque picture is drawn and written without an alpha channel: the file is a
        // quarter smaller and written in about half the time.
        const bool opaque = background.alpha() == 255;
        QImage image(size * ratio, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            drawn = false;
            break;
        }
        // Drawn at 96 pixels to the inch, which the device pixel ratio scales to the density
        // asked for; the density is recorded only afterwards, or fonts and pens would take it
        // from the image as well and grow twice.
        image.setDevicePixelRatio(ratio);
        image.setDotsPerMeterX(qRound(PixelsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(PixelsPerInch / 0.0254));
        image.fill(background);
        paint(&image);
        if (dense) {
            image.setDotsPerMeterX(qRound(d->options.dpi / 0.0254));
            image.setDotsPerMeterY(qRound(d->options.dpi / 0.0254));
        }
        clearUpperVectorState();
        drawn = opaque ? writeOpaquePng(image, &buffer) : image.save(&buffer, "PNG");
        break;
    }
    case SvgFormat: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // 96 pixels to the inch, as browsers count them: the file shows at the size asked for,
        // with the text of the PNG's size.
        generator.setResolution(PixelsPerInch);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        if (!documentTitle.isEmpty())
            generator.setTitle(documentTitle);
        paint(&generator);
        break;
    }
    case PdfFormat: {
        QPdfWriter writer(&buffer);
        writer.setResolution(PixelsPerInch);
        writer.setPageSize(pdfPage(size));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!documentTitle.isEmpty())
            writer.setTitle(documentTitle);
        paint(&writer);
        break;
    }
    case UnknownFormat:
        break;
    }

    // Every format leaves something; nothing written means the painter never began.
    if (!drawn || bytes.isEmpty()) {
        file.cancelWriting();
        d->error = QCoreApplication::tr("cannot write '%1': %2").arg(path, QCoreApplication::tr("the picture could not be drawn"));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QCoreApplication::tr("not every byte could be written");
        file.cancelWriting();
        d->error = QCoreApplication::tr("cannot write '%1': %2").arg(path, reason);
        return false;
    }
    if (!file.commit()) {
        d->error = QCoreApplication::tr("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Zorvan
