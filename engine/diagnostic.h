#ifndef ZORVAN_DIAGNOSTIC_H
#define ZORVAN_DIAGNOSTIC_H

#include <Zorvan/zorvanexport.h>

#include <QString>
#include <QStringList>
#include <QVector>

namespace Zorvan {

// One error the engine reports, with the part of the formula's text it is about. Position and
// length count UTF-16 units, as QString indexes do, from 0; the end of the text is a position
// too (text.size(), length 0), for what is missing there. Errors about no part of the text (a
// stored value, a tree built by code) have position -1.
struct Diagnostic
{
    QString message;
    int position = -1;
    int length = 0;

    Diagnostic() = default;
    // `column` defaults to the one of `position` in a text without surrogate pairs.
    Diagnostic(const QString& text, int at = -1, int size = 0, int column = 0)
        : message(text), position(at), length(size),
          m_column(at < 0 ? 0 : column > 0 ? column : at + 1) {}

    bool hasPosition() const { return position >= 0; }
    // The column of the position as messages count it: code points, from 1; 0 without a
    // position.
    int column() const { return m_column; }

    bool operator==(const Diagnostic& o) const
    {
        return message == o.message && position == o.position && length == o.length;
    }

private:
    int m_column = 0;
    bool operator!=(const Diagnostic& o) const { return !(*this == o); }
};

using Diagnostics = QVector<Diagnostic>;

// The messages of `diagnostics`, in order.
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
