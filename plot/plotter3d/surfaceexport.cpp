// SPDX-License-Identifier: MIT
// The saving half of the 3D plotter: surface geometry as ASCII STL or X3D, the frame as an image
// or a one-page PDF.
#include "plotter3des.h"
#include "plotter3des_p.h"

#include "coordinateformat.h"
#include "meshpieces.h"
#include "plotmodelbinding.h"
#include "printablemesh.h"

#include <ZorvanPlot/picturewriter.h>
#include <ZorvanPlot/surface.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QImageWriter>
#include <QOpenGLFramebufferObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Zorvan {

namespace {

// Text collected in a buffer and handed to the file in large pieces.
class TextOut
{
public:
    explicit TextOut(QSaveFile* file) : m_file(file), m_buffer(Chunk + Reserve), m_end(m_buffer.data()) {}

    void text(const char* s, size_t n)
    {
        if (n > Reserve) {
            flush();
            m_ok = m_ok && m_file->write(s, qint64(n)) == qint64(n);
            return;
        }
        std::memcpy(m_end, s, n);
        advance(n);
    }
    template<size_t N>
    void literal(const char (&s)[N]) { text(s, N - 1); }

    // Like printf's %.6g in the C locale, whatever the locale: the float widened to double.
    void number(float value) { advance(size_t(formatCoordinate(double(value), m_end) - m_end)); }
    void number(int value)
    {
        const auto result = std::to_chars(m_end, m_end + Reserve, value);
        advance(size_t(result.ptr - m_end));
    }
    void vector(const QVector3D& v)
    {
        number(v.x());
        *m_end++ = ' ';
        number(v.y());
        *m_end++ = ' ';
        number(v.z());
    }

    bool flush()
    {
        const qint64 size = m_end - m_buffer.data();
        m_ok = m_ok && m_file->write(m_buffer.data(), size) == size;
        m_end = m_buffer.data();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    // Room after the chunk for any one piece written before the next flush: a vector takes at
    // most three numbers of 13 characters and two spaces.
    static const size_t Chunk = 1 << 20;
    static const size_t Reserve = 256;

    void advance(size_t n)
    {
        m_end += n;
        if (size_t(m_end - m_buffer.data()) >= Chunk)
            flush();
    }

    QSaveFile* m_file;
    std::vector<char> m_buffer;
    char* m_end;
    bool m_ok = true;
};

// The texts of `count` items, item i written by format(i, out) in at most `width` characters
// (with room for 16 after its start), formatted a piece at a time and handed to `out` in order.
// Large lists are formatted a few pieces at a time on the library's worker threads, each piece
// into a buffer of its own, and handed over in order once all of them are done.
template<typename Format>
void writeItems(TextOut& out, int count, size_t width, Format format)
{
    const int PieceItems = 4096;
    const int pieces = (count + PieceItems - 1) / PieceItems;
    // Two pieces a thread at a time, when there are at least four pieces a thread.
    const int window = std::max(1, 2 * MeshPieces::piecesFor(count, 4 * PieceItems));
    const size_t size = size_t(std::min(count, PieceItems)) * width + 16;
    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<size_t> lengths(size_t(std::min(window, std::max(pieces, 1))));
    for (size_t i = 0; i < lengths.size(); ++i)
        texts.emplace_back(new char[size]);
    for (int piece = 0; piece < pieces && out.ok(); piece += window) {
        const int now = std::min(window, pieces - piece);
        MeshPieces::runPieces(now, [&](int i) {
            const int first = (piece + i) * PieceItems;
            char* const start = texts[size_t(i)].get();
            char* end = start;
            for (int item = first, last = std::min(count, first + PieceItems); item < last; ++item)
                end = format(item, end);
            lengths[size_t(i)] = size_t(end - start);
        });
        for (int i = 0; i < now && out.ok(); ++i)
            out.text(texts[size_t(i)].get(), lengths[size_t(i)]);
    }
}

char* putLiteral(char* at, const char* s, size_t n)
{
    std::memcpy(at, s, n);
    return at + n;
}

template<size_t N>
char* putLiteral(char* at, const char (&s)[N])
{
    return putLiteral(at, s, N - 1);
}

char* putVectorText(char* at, const QVector3D& v)
{
    at = formatCoordinate(double(v.x()), at);
    *at++ = ' ';
    at = formatCoordinate(double(v.y()), at);
    *at++ = ' ';
    return formatCoordinate(double(v.z()), at);
}

// At most 13 characters a number: a vector's text takes at most 41.
const size_t VectorWidth = 41;

// Each vertex is formatted once: a vertex is shared by about six facets.
void writeStlSurface(TextOut& out, const PrintableMesh& mesh)
{
    // Each vertex's text in a slot of its own, with room for the formatter's 16 after its start.
    const size_t Stride = VectorWidth + 7;
    const int vertexCount = mesh.vertices.size();
    std::unique_ptr<char[]> text(new char[size_t(vertexCount) * Stride + 16]);
    std::vector<quint8> length(static_cast<size_t>(vertexCount));
    const QVector3D* vertices = mesh.vertices.constData();
    const int pieces = MeshPieces::piecesFor(vertexCount, 8192);
    MeshPieces::runPieces(pieces, [&](int piece) {
        for (int v = MeshPieces::pieceStart(vertexCount, piece, pieces), last = MeshPieces::pieceStart(vertexCount, piece + 1, pieces);
             v < last; ++v) {
            char* const at = text.get() + size_t(v) * Stride;
            length[size_t(v)] = quint8(putVectorText(at, vertices[v]) - at);
        }
    });
    auto vertex = [&](char* at, unsigned int v) {
        return putLiteral(at, text.get() + size_t(v) * Stride, length[v]);
    };
    writeItems(out, mesh.triangleCount(), 4 * VectorWidth + 100, [&](int t, char* at) {
        at = putLiteral(at, "  facet normal ");
        at = putVectorText(at, mesh.faceNormals[t]);
        at = putLiteral(at, "\n     outer loop\n       vertex ");
        at = vertex(at, mesh.indexes[3 * t]);
        at = putLiteral(at, "\n       vertex ");
        at = vertex(at, mesh.indexes[3 * t + 1]);
        at = putLiteral(at, "\n       vertex ");
        at = vertex(at, mesh.indexes[3 * t + 2]);
        return putLiteral(at, "\n     endloop\n  endfacet\n");
    });
    out.literal("\n");
}

void putFloat(char* at, float value)
{
    const quint32 bits = qToLittleEndian(qFromUnaligned<quint32>(&value));
    std::memcpy(at, &bits, 4);
}

void putVector(char* at, const QVector3D& v)
{
    putFloat(at, v.x());
    putFloat(at + 4, v.y());
    putFloat(at + 8, v.z());
}

// Binary STL: an 80-byte header, the triangle count, then per triangle its normal and three
// vertices as little-endian floats and a zero attribute word.
bool writeBinaryStl(QSaveFile& file, const QVector<PrintableMesh>& meshes)
{
    quint64 total = 0;
    for (const PrintableMesh& mesh : meshes)
        total += quint64(mesh.triangleCount());
    if (total > 0xffffffffull)
        return false;
    char header[84] = "binary STL of myplot";
    std::memset(header + 20, ' ', 60);
    const quint32 count = qToLittleEndian(quint32(total));
    std::memcpy(header + 80, &count, 4);
    TextOut out(&file);
    out.text(header, 84);
    const size_t Record = 50;
    for (const PrintableMesh& mesh : meshes) {
        const QVector3D* vertices = mesh.vertices.constData();
        const unsigned int* indexes = mesh.indexes.constData();
        const QVector3D* faceNormals = mesh.faceNormals.constData();
        writeItems(out, mesh.triangleCount(), Record, [&](int t, char* at) {
            putVector(at, faceNormals[t]);
            putVector(at + 12, vertices[indexes[3 * t]]);
            putVector(at + 24, vertices[indexes[3 * t + 1]]);
            putVector(at + 36, vertices[indexes[3 * t + 2]]);
            at[48] = at[49] = 0;
            return at + Record;
        });
    }
    return out.flush();
}

void writeVectors(TextOut& out, const QVector<QVector3D>& vectors)
{
    writeItems(out, vectors.size(), VectorWidth + 1, [&](int i, char* at) {
        if (i > 0)
            *at++ = ' ';
        return putVectorText(at, vectors[i]);
    });
}

// One shape per surface, all in the same red material. A surface with one normal per vertex
// (the implicit ones) is written with its vertex normals; the grid surfaces with one normal per
// face.
void writeX3dSurface(TextOut& out, const PrintableMesh& mesh, bool perVertex)
{
    out.literal("<Shape>\n<Appearance><Material diffuseColor='1 0 0' specularColor='0.8 0.7 0.5'/>"
                "</Appearance>\n<IndexedFaceSet solid='false' normalPerVertex='");
    if (perVertex)
        out.literal("true");
    else
        out.literal("false");
    out.literal("' coordIndex='");
    writeItems(out, mesh.triangleCount(), 3 * 11 + 4, [&](int t, char* at) {
        for (int k = 0; k < 3; ++k) {
            at = std::to_chars(at, at + 11, int(mesh.indexes[3 * t + k])).ptr;
            *at++ = ' ';
        }
        return putLiteral(at, "-1 ");
    });
    out.literal("-1'>\n<Coordinate point='");
    writeVectors(out, mesh.vertices);
    out.literal("'/>\n<Normal vector='");
    writeVectors(out, perVertex ? mesh.vertexNormals : mesh.faceNormals);
    out.literal("'/>\n</IndexedFaceSet>\n</Shape>\n");
}

} // namespace

// The visible surfaces of the model in row order, as printers take them (see PrintableMesh),
// with the normals the file holds: with `perVertex` (X3D) those it tells for each surface, the
// vertex normals of the implicit surfaces and the face normals of the others; without it
// (STL) the face normals.
QVector<PrintableMesh> Plotter3DES::printableMeshes(bool text, QVector<bool>* perVertex) const
{
    QVector<PrintableMesh> meshes;
    for (int row = 0; row < d->binding->rowCount(); ++row) {
        const auto* surface = dynamic_cast<const Surface*>(d->binding->itemAt(row));
        if (!surface || !surface->isVisible())
            continue;
        const bool vertexNormals = perVertex && surface->normalsPerVertex();
        meshes << PrintableMesh::fromSurface(*surface, text ? PrintableMesh::SixDigits : PrintableMesh::FullPrecision,
                                             vertexNormals ? PrintableMesh::VertexNormals : PrintableMesh::FaceNormals);
        if (perVertex)
            *perVertex << vertexNormals;
    }
    return meshes;
}

// Writes the visible surfaces of the model, in row order, as STL when `path` ends in ".stl"
// (binary when setBinaryStl() said so, ASCII otherwise) and as X3D otherwise; other rows are
// skipped. The file is written to the side and replaces `path` only when complete: on failure
// (a warning names the path) any previous file stays as it was, and false is returned.
bool Plotter3DES::exportSurfaces(const QString& path) const
{
    const bool stl = path.endsWith(QLatin1String(".stl"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "couldn't open" << path;
        return false;
    }
    // Out of memory (a mesh and its texts take several times the surface's lists), nothing is
    // put in place.
    bool written = true;
    try {
        QVector<bool> perVertex;
        const QVector<PrintableMesh> meshes = printableMeshes(!(stl && d->binaryStl), stl ? nullptr : &perVertex);
        if (stl && d->binaryStl) {
            written = writeBinaryStl(file, meshes);
        } else {
            TextOut out(&file);
            if (stl) {
                out.literal("solid myplot\n");
            } else {
                out.literal("<?xml version='1.0' encoding='UTF-8'?>\n"
                            "<!DOCTYPE X3D PUBLIC 'ISO//Web3D//DTD X3D 3.2//EN' "
                            "'http://www.web3d.org/specifications/x3d-3.2.dtd'>\n"
                            "<X3D profile='Interchange' version='3.2' "
                            "xmlns:xsd='http://www.w3.org/2001/XMLSchema-instance' "
                            "xsd:noNamespaceSchemaLocation='http://www.web3d.org/specifications/x3d-3.2.xsd'>\n"
                            "<Scene>\n");
            }
            for (int i = 0; i < meshes.size() && out.ok(); ++i) {
                if (stl)
                    writeStlSurface(out, meshes[i]);
                else
                    writeX3dSurface(out, meshes[i], perVertex[i]);
            }
            if (stl)
                out.literal("endsolid myplot\n");
            else
                out.literal("</Scene>\n</X3D>\n");
            written = out.flush();
        }
    } catch (const std::bad_alloc&) {
        qWarning() << "couldn't write" << path << "out of memory";
        file.cancelWriting();
        return false;
    }
    // What the file still buffers is written before commit(), which would put the file in
    // place even when that last write fails.
    if (!written || !file.flush() || !file.commit()) {
        qWarning() << "couldn't write" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QImage Plotter3DES::drawImage(const QSize& size)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (size.isEmpty() || size.width() > largest || size.height() > largest)
        return QImage();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const QRectF shown = d->viewport;
    QImage image;
    {
        QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::Depth);
        if (target.isValid() && target.bind()) {
            glViewport(0, 0, size.width(), size.height());
            setViewport(QRectF(QPointF(0, 0), QSizeF(size)));
            drawPlots();
            glFinish();
            image = target.toImage();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    setViewport(shown);
    return image;
}

// Saves to a local file by its suffix (case-sensitive for the geometry and PDF formats): ".x3d"
// and ".stl" export the surfaces, ".pdf" puts the frame (grabImage()) on one page of its size
// without margins, anything else writes the frame as an image in the format Qt reads from the
// suffix. False when the URL is not a local file or the file could not be written; a previous
// file at the path then stays intact.
bool Plotter3DES::save(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    const OutputKind kind = outputKindOf(path);
    if (kind == X3dOutput || kind == StlOutput)
        return exportSurfaces(path);

    const QImage image = grabImage();
    if (image.isNull())
        return false;
    if (kind == PdfOutput) {
        PictureWriter writer;
        if (writer.write(image, path, PictureWriter::PdfFormat))
            return true;
        qWarning() << writer.errorString();
        return false;
    }
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(image) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// save() tells the formats by lower-case suffixes. A file named with another case is written
// under a lower-case name in a folder beside it, then renamed into place, so a file already there
// stays as it was until the new one is complete.
bool Plotter3DES::saveFile(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix == suffix.toLower())
        return save(QUrl::fromLocalFile(path));
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return false;
    QTemporaryDir side(info.absolutePath() + QStringLiteral("/.zorvan-save-XXXXXX"));
    if (!side.isValid())
        return false;
    const QString local = side.filePath(QStringLiteral("picture.") + suffix.toLower());
    return save(QUrl::fromLocalFile(local))
        && std::rename(QFile::encodeName(local).constData(),
                       QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
}

namespace {

// Every format the plotter writes, once: suffix, file dialog filter, what is written.
struct OutputFormatRow
{
    const char* suffix;
    const char* filter;
    Plotter3DES::OutputKind kind;
    bool binary;
};

const OutputFormatRow OutputFormats[] = {
    {"png", QT_TRANSLATE_NOOP("QObject", "PNG Image (*.png)"), Plotter3DES::ImageOutput, false},
    {"pdf", QT_TRANSLATE_NOOP("QObject", "PDF Document (*.pdf)"), Plotter3DES::PdfOutput, false},
    {"x3d", QT_TRANSLATE_NOOP("QObject", "X3D Document (*.x3d)"), Plotter3DES::X3dOutput, false},
    {"stl", QT_TRANSLATE_NOOP("QObject", "STL Document (*.stl)"), Plotter3DES::StlOutput, false},
    {"stl", QT_TRANSLATE_NOOP("QObject", "Binary STL Document (*.stl)"), Plotter3DES::StlOutput, true},
};

} // namespace

// What save() writes to `path`, by its suffix as it stands (lower case): an image for any
// suffix but the geometry and PDF ones.
Plotter3DES::OutputKind Plotter3DES::outputKindOf(const QString& path)
{
    for (const OutputFormatRow& row : OutputFormats) {
        if (row.kind != ImageOutput && path.endsWith(QLatin1Char('.') + QLatin1String(row.suffix)))
            return row.kind;
    }
    return ImageOutput;
}

QStringList Plotter3DES::outputSuffixes()
{
    QStringList suffixes;
    for (const OutputFormatRow& row : OutputFormats) {
        if (!suffixes.contains(QLatin1String(row.suffix)))
            suffixes << QLatin1String(row.suffix);
    }
    return suffixes;
}

// Whether `filter`, one of filters(), writes binary STL.
bool Plotter3DES::isBinaryStlFilter(const QString& filter)
{
    for (const OutputFormatRow& row : OutputFormats) {
        if (row.binary && filter == QObject::tr(row.filter))
            return true;
    }
    return false;
}

void Plotter3DES::setBinaryStl(bool binary)
{
    d->binaryStl = binary;
}

// The file dialog's filters: PNG, PDF, X3D, STL and binary STL, in this order.
QStringList Plotter3DES::filters() const
{
    QStringList list;
    for (const OutputFormatRow& row : OutputFormats)
        list << QObject::tr(row.filter);
    return list;
}

} // namespace Zorvan
