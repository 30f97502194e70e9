// SPDX-License-Identifier: MIT
#ifndef ZORVAN_DIAGNOSTIC_H
#define ZORVAN_DIAGNOSTIC_H

#include <Zorvan/zorvanexport.h>

#include <QString>
#include <QStringList>
#include <QVector>

namespace Zorvan {

/// `text` as a message shows it: a character that would end the message or show as nothing is
/// written as an escape, `\0` for NUL and `U+XXXX` for the other control characters (but line
/// ends and tabs), format characters such as the zero-width space, line and paragraph
/// separators, and halves of surrogate pairs that stand alone. Any thread may call it.
inline QString visibleText(const QString& text)
{
    const auto hidden = [](const QString& s, int i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            return false;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            return false;
        if (c.isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate())
            return false;
        switch (c.category()) {
        case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
        case QChar::Separator_Line: case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
        }
    };
    int first = 0;
    while (first < text.size() && !hidden(text, first))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    for (int i = first; i < text.size(); ++i) {
        if (!hidden(text, i))
            out += text.at(i);
        else if (text.at(i).unicode() == 0)
            out += QLatin1String("\\0");
        else
            out += QStringLiteral("U+%1").arg(text.at(i).unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

/**
 * One error the engine reports, with the part of the formula's text it is about. Position and
 * length count UTF-16 units, as QString indexes do, from 0; the end of the text is a position
 * too (text.size(), length 0), for what is missing there. Errors about no part of the text (a
 * stored value, a tree built by code) have position -1. A plain value type.
 */
struct Diagnostic
{
    QString message;   //!< the translated message, as visibleText() shows it
    int position = -1; //!< the first UTF-16 unit the error is about; -1 for none
    int length = 0;    //!< the number of UTF-16 units it covers

    /// An error without message or position.
    Diagnostic() = default;
    /// An error with message `text` about `size` units from `at`. `column` defaults to the one
    /// of `at` in a text without surrogate pairs. The message is kept as visibleText() shows it,
    /// so that the text it quotes shows every character.
    Diagnostic(const QString& text, int at = -1, int size = 0, int column = 0)
        : message(visibleText(text)), position(at), length(size),
          m_column(at < 0 ? 0 : column > 0 ? column : at + 1) {}

    /// True when the error is about a part of the text.
    bool hasPosition() const { return position >= 0; }
    /// The column of the position as messages count it: code points, from 1; 0 without a
    /// position.
    int column() const { return m_column; }

    /// Same message, position and length (the column follows from them).
    bool operator==(const Diagnostic& o) const
    {
        return message == o.message && position == o.position && length == o.length;
    }

private:
    int m_column = 0;
    bool operator!=(const Diagnostic& o) const { return !(*this == o); }
};

/// The errors of a formula, in the order they were found.
using Diagnostics = QVector<Diagnostic>;

/// The messages of `diagnostics`, in order.
inline QStringList messages(const Diagnostics& diagnostics)
{
    QStringList list;
    list.reserve(diagnostics.size());
    for (const Diagnostic& d : diagnostics)
        list.append(d.message);
    return list;
}

} // namespace Zorvan

#endif
