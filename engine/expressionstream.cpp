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

class ExpressionStreamPrivate
{
public:
    QTextStream* stream = nullptr; // the caller's
    QString pending;
    QString last;
    bool interrupted = false;
};

ExpressionStream::ExpressionStream(QTextStream* stream)
    : d(new ExpressionStreamPrivate)
{
    d->stream = stream;
}

// A copy reads on from the same stream, with the text read ahead so far.
ExpressionStream::ExpressionStream(const ExpressionStream& other)
    : d(new ExpressionStreamPrivate(*other.d))
{
}

ExpressionStream& ExpressionStream::operator=(const ExpressionStream& other)
{
    *d = *other.d;
    return *this;
}

ExpressionStream::~ExpressionStream() = default;

bool ExpressionStream::isInterrupted() const
{
    return d->interrupted;
}

QString ExpressionStream::lastLine() const
{
    return d->last;
}

// True when no statement is left. Reads ahead as far as the next statement, so that trailing
// blank lines and comments do not count as one.
bool ExpressionStream::atEnd() const
{
    fill(d->stream, &d->pending);
    TextEnd state;
    statementEnd(d->pending, &state);
    // An unclosed comment is an error to report, not trailing text to drop.
    return !state.hasContent && !state.commentOpen;
}

// The next statement with the comments written before it. A statement cut off by the end of the
// stream (an open bracket or comment, a trailing operator) sets isInterrupted() and comes back
// with its errors.
Expression ExpressionStream::next()
{
    fill(d->stream, &d->pending);
    dropSeparators(&d->pending);
    TextEnd state;
    const int end = statementEnd(d->pending, &state);
    QString text;
    if (end < 0) {
        text = d->pending;
        d->pending.clear();
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1); // the line end fill() adds, so that positions end where the text does
        d->interrupted = state.commentOpen || state.depth > 0 || state.trailingOperator;
    } else {
        text = d->pending.left(end);
        d->pending.remove(0, end + 1);
    }
    d->last = text.trimmed();
    return Expression(text);
}

} // namespace Zorvan
