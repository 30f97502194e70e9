// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TESTS_SVGINKS_H
#define ZORVAN_TESTS_SVGINKS_H

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

// Where the texts and boxes of an SVG picture lie; the fonts must be those the picture was drawn
// with, which they are on the machine that drew it.

struct Text
{
    // Children such as tspans are joined into this one string.
    QString text;
    // Tight glyph box in picture coordinates, not the line box of the font.
    QRectF ink;
    // Start of the baseline in picture coordinates, with the group offsets already added.
    QPointF at;
    QString fill;
    int fontSize;
};

// The texts of an SVG document with the ink rectangles of their glyphs, group translations
// applied.
inline QVector<Text> inkTexts(const QByteArray& svg)
{
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    QVector<Text> texts;
    // One accumulated offset per open group. The zero offset at the bottom keeps last() valid for
    // texts outside any group.
    QVector<QPointF> offsets{QPointF()};
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        // Each closed group drops the offset its start tag pushed. The reader stops with an error
        // on mismatched tags, so the bottom entry stays.
        if (reader.isEndElement() && reader.name() == QLatin1String("g")) {
            offsets.removeLast();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QLatin1String("g")) {
            QPointF offset = offsets.last();
            const QRegularExpressionMatch m = matrix.match(a.value("transform").toString());
            if (m.hasMatch()) {
                const QStringList v = m.captured(1).split(QLatin1Char(','));
                // Only the last two of the six matrix numbers, the translation, are used. Inside a
                // group at (5,5), matrix(1,0,0,1,10,20) gives (15,25). A missing number counts as
                // 0.
                offset += QPointF(v.value(4).toDouble(), v.value(5).toDouble());
            }
            // Pushed even when the group has no transform, so that every end tag has an entry to
            // remove.
            offsets << offset;
            continue;
        }
        if (reader.name() != QLatin1String("text"))
            continue;
        QFont font(a.value("font-family").toString());
        font.setPixelSize(a.value("font-size").toInt());
        // A missing or non-numeric weight reads as 0 and so gives the normal weight.
        font.setWeight(a.value("font-weight").toInt() >= 600 ? QFont::Bold : QFont::Normal);
        const QPointF at = QPointF(a.value("x").toDouble(), a.value("y").toDouble()) + offsets.last();
        const QString fill = a.value("fill").toString();
        const int size = a.value("font-size").toInt();
        // This moves the reader on to the closing text tag, so the attributes of the start tag are
        // taken before it.
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        // The metrics measure from the baseline origin, with y negative above it, so moving the
        // box by the text's position puts it in the picture.
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(text).translated(at);
        texts.append({text, ink, at, fill, size});
    }
    return texts;
}

// The box of the picture's legend: the outline of the rounded rectangle drawn with the legend's
// font and its faint border; a null rectangle when there is none.
inline QRectF svgLegendBox(const QByteArray& svg)
{
    // Command letters and commas only separate the numbers: "M10.5,20" yields 10.5 and 20.
    static const QRegularExpression number(QStringLiteral("-?[0-9.]+(e-?[0-9]+)?"));
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    QXmlStreamReader reader(svg);
    bool inLegendGroup = false;
    QPointF offset;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QLatin1String("g")) {
            // Decided anew at each group start and kept until the next one. 80/255 is about 0.314,
            // so opacities from roughly 0.304 to 0.324 match, and a missing one, read as 0, does
            // not.
            inLegendGroup = a.value("font-size") == QLatin1String("13")
                && std::abs(a.value("stroke-opacity").toDouble() - 80 / 255.0) < 0.01;
            const QRegularExpressionMatch m = matrix.match(a.value("transform").toString());
            const QStringList v = m.hasMatch() ? m.captured(1).split(QLatin1Char(',')) : QStringList();
            // Replaces the previous group's offset instead of adding to it. Without a matrix the
            // list is empty and the offset becomes zero.
            offset = QPointF(v.value(4).toDouble(), v.value(5).toDouble());
            continue;
        }
        if (!inLegendGroup || reader.name() != QLatin1String("path"))
            continue;
        // The limits start inverted, so the first point replaces all four.
        double left = std::numeric_limits<double>::max(), top = left, right = -left, bottom = -left;
        const QString d = a.value("d").toString();
        QVector<double> values;
        for (auto it = number.globalMatch(d); it.hasNext();)
            values << it.next().captured(0).toDouble();
        // Values are taken as x,y pairs, control points of curves included; an odd one at the end
        // is ignored.
        for (int i = 0; i + 1 < values.size(); i += 2) {
            left = std::min(left, values[i]);
            right = std::max(right, values[i]);
            top = std::min(top, values[i + 1]);
            bottom = std::max(bottom, values[i + 1]);
        }
        // A path with fewer than two points has no box, and the search goes on to the next one.
        if (values.size() >= 4)
            return QRectF(QPointF(left, top), QPointF(right, bottom)).translated(offset);
    }
    return QRectF();
}

#endif
