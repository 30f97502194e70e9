// The saving half of the 3D plotter: surface geometry as ASCII STL or X3D, the frame as an image
// or a one-page PDF.
#include "plotter3des.h"

#include "coordinateformat.h"
#include "plotmodelbinding.h"

#include <ZorvanPlot/picturewriter.h>
#include <ZorvanPlot/surface.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <charconv>
#include <cstdio>
#include <cstring>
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

void writeStlSurface(TextOut& out, const Surface& surface)
{
    const QVector<QVector3D> vertices = surface.vertices();
    const QVector<unsigned int> indexes = surface.indexes();
    const int triangles = indexes.size() / 3;
    const unsigned int count = unsigned(vertices.size());
    for (int t = 0; t < triangles; ++t) {
        const unsigned int ia = indexes[3 * t], ib = indexes[3 * t + 1], ic = indexes[3 * t + 2];
        if (ia >= count || ib >= count || ic >= count)
            continue; // not a triangle of this mesh
        const QVector3D& a = vertices[int(ia)];
        const QVector3D& b = vertices[int(ib)];
        const QVector3D& c = vertices[int(ic)];
        out.literal("  facet normal ");
        out.vector(QVector3D::normal(a, b, c));
        out.literal("\n     outer loop\n       vertex ");
        out.vector(a);
        out.literal("\n       vertex ");
        out.vector(b);
        out.literal("\n       vertex ");
        out.vector(c);
        out.literal("\n     endloop\n  endfacet\n");
    }
    out.literal("\n");
}

void writeVectors(TextOut& out, const QVector<QVector3D>& vectors)
{
    for (int i = 0; i < vectors.size(); ++i) {
        if (i > 0)
            out.literal(" ");
        out.vector(vectors[i]);
    }
}

// One shape per surface, all in the same red material. A list of one normal per vertex (the
// implicit surfaces') is declared per vertex; one per triangle is the explicit surfaces'.
void writeX3dSurface(TextOut& out, const Surface& surface)
{
    const QVector<QVector3D> vertices = surface.vertices();
    const QVector<QVector3D> normals = surface.normals();
    const QVector<unsigned int> indexes = surface.indexes();
    const bool perVertex = normals.size() == vertices.size() && normals.size() != indexes.size() / 3;

    QVector<int> faces;
    faces.reserve(indexes.size() + indexes.size() / 3 + 1);
    for (int i = 0; i < indexes.size(); ++i) {
        faces << int(indexes[i]);
        if (i % 3 == 2)
            faces << -1;
    }
    faces << -1;

    out.literal("<Shape>\n<Appearance><Material diffuseColor='1 0 0' specularColor='0.8 0.7 0.5'/>"
                "</Appearance>\n<IndexedFaceSet solid='false' normalPerVertex='");
    if (perVertex)
        out.literal("true");
    else
        out.literal("false");
    out.literal("' coordIndex='");
    for (int i = 0; i < faces.size(); ++i) {
        if (i > 0)
            out.literal(" ");
        out.number(faces[i]);
    }
    out.literal("'>\n<Coordinate point='");
    writeVectors(out, vertices);
    out.literal("'/>\n<Normal vector='");
    writeVectors(out, normals);
    out.literal("'/>\n</IndexedFaceSet>\n</Shape>\n");
}

} // namespace

// Writes the visible surfaces of the model, in row order, as ASCII STL when `path` ends in
// ".stl" and as X3D otherwise; other rows are skipped. The file is written to the side and
// replaces `path` only when complete: on failure (a warning names the path) any previous file
// stays as it was, and false is returned.
bool Plotter3DES::exportSurfaces(const QString& path) const
{
    const bool stl = path.endsWith(QLatin1String(".stl"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "couldn't open" << path;
        return false;
    }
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
    for (int row = 0; row < m_binding->rowCount() && out.ok(); ++row) {
        const auto* surface = dynamic_cast<const Surface*>(m_binding->itemAt(row));
        if (!surface || !surface->isVisible())
            continue;
        if (stl)
            writeStlSurface(out, *surface);
        else
            writeX3dSurface(out, *surface);
    }
    if (stl)
        out.literal("endsolid myplot\n");
    else
        out.literal("</Scene>\n</X3D>\n");
    // What the file still buffers is written before commit(), which would put the file in
    // place even when that last write fails.
    if (!out.flush() || !file.flush() || !file.commit()) {
        qWarning() << "couldn't write" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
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
    if (path.endsWith(QLatin1String(".x3d")) || path.endsWith(QLatin1String(".stl")))
        return exportSurfaces(path);

    const QImage image = grabImage();
    if (image.isNull())
        return false;
    if (path.endsWith(QLatin1String(".pdf"))) {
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

// The file dialog's filters, in the order of the formats PNG, PDF, X3D and STL.
QStringList Plotter3DES::filters() const
{
    return {QObject::tr("PNG Image (*.png)"), QObject::tr("PDF Document (*.pdf)"), QObject::tr("X3D Document (*.x3d)"),
            QObject::tr("STL Document (*.stl)")};
}

} // namespace Zorvan
