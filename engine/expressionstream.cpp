// SPDX-License-Identifier: MIT
#include "expressionstream.h"
#include "lexer.h"

#include <QTextStream>

namespace Zorvan {

namespace {

// Reads lines into `pending` until it holds one whole statement or the stream ends; each line
// is scanned once, however long the statement.
void fill(QTextStream* stream, QString* pending)
{
    TextEnd state;
    bool resume = false;
    while (stream && !stream->atEnd() && statementEnd(*pending, &state, resume) < 0) {
        resume = true;
        pending->append(stream->readLine());
        pending->append(QLatin1Char('\n'));
    }
}

void dropSeparators(QString* pending)
{
    int i = 0;
    while (i < pending->size() && (pending->at(i).isSpace() || pending->at(i) == QLatin1Char(';')))
        ++i;
    pending->remove(0, i);
}

} // namespace

ExpressionStream::ExpressionStream(QTextStream* stream) : m_stream(stream), m_interrupted(false) {}

// True when no statement is left. Reads ahead as far as the next statement, so that trailing
// blank lines and comments do not count as one.
bool ExpressionStream::atEnd() const
{
    auto self = const_cast<ExpressionStream*>(this);
    fill(m_stream, &self->m_pending);
    TextEnd state;
    statementEnd(m_pending, &state);
    // An unclosed comment is an error to report, not trailing text to drop.
    return !state.hasContent && !state.commentOpen;
}

// The next statement with the comments written before it. A statement cut off by the end of the
// stream (an open bracket or comment, a trailing operator) sets isInterrupted() and comes back
// with its errors.
Expression ExpressionStream::next()
{
    fill(m_stream, &m_pending);
    dropSeparators(&m_pending);
    TextEnd state;
    const int end = statementEnd(m_pending, &state);
    QString text;
    if (end < 0) {
        text = m_pending;
        m_pending.clear();
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1); // the line end fill() adds, so that positions end where the text does
        m_interrupted = state.commentOpen || state.depth > 0 || state.trailingOperator;
    } else {
        text = m_pending.left(end);
        m_pending.remove(0, end + 1);
    }
    m_last = text.trimmed();
    return Expression(text);
}

} // namespace Zorvan
