// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPRESSIONSTREAM_H
#define ZORVAN_EXPRESSIONSTREAM_H

#include <Zorvan/expression.h>

#include <QString>

#include <memory>

class QTextStream;

namespace Zorvan {

class ExpressionStreamPrivate;

/**
 * Reads statements one by one from a text stream: separated by ';' or line ends, continued on
 * the next line while a bracket or comment is open or the line ends with an operator. Each
 * statement is read whole, however many lines it takes. The stream stays the caller's and must
 * outlive the reader; both are used from one thread at a time. A statement that does not parse
 * comes back as an Expression with its errors, and reading goes on after it.
 */
class ZORVAN_EXPORT ExpressionStream
{
public:
    /// A reader of `stream`; a null stream reads as an empty one.
    explicit ExpressionStream(QTextStream* stream);
    /// A reader of the same stream that goes on where `other` stands.
    ExpressionStream(const ExpressionStream& other);
    /// Goes on where `other` stands, on its stream.
    ExpressionStream& operator=(const ExpressionStream& other);
    ~ExpressionStream();

    /// True when no statement is left. Reads ahead as far as the next statement, so that
    /// trailing blank lines and comments do not count as one; an unclosed comment does.
    bool atEnd() const;
    /// The next statement with the comments written before it; an empty expression at the end.
    /// A statement cut off by the end of the stream (an open bracket or comment, a trailing
    /// operator) sets isInterrupted() and comes back with its errors.
    Expression next();
    /// True when the last statement was cut off by the end of the stream.
    bool isInterrupted() const;
    /// The text of the last statement read, trimmed.
    QString lastLine() const;

private:
    std::unique_ptr<ExpressionStreamPrivate> d;
};

} // namespace Zorvan

#endif
