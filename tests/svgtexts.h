// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TESTS_SVGTEXTS_H
#define ZORVAN_TESTS_SVGTEXTS_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// The texts of an SVG document, or a single "<malformed>" entry when it does not parse.
inline QStringList svgTexts(const QByteArray& svg)
{
    QStringList texts;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("text"))
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    if (reader.hasError())
        return { QStringLiteral("<malformed>") };
    return texts;
}

// The texts of the SVG file at `path`; none when it cannot be read.
inline QStringList svgFileTexts(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? svgTexts(file.readAll()) : QStringList();
}

#endif
