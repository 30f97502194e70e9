#ifndef ZORVAN_EXPRESSIONSTREAM_H
#define ZORVAN_EXPRESSIONSTREAM_H

#include <Zorvan/expression.h>

#include <QString>

class QTextStream;

namespace Zorvan {

// Reads statements one by one from a text stream: separated by ';' or line ends, continued on
// the next line while a bracket or comment is open or the line ends with an operator.
class ZORVAN_EXPORT ExpressionStream
{
public:
    explicit ExpressionStream(QTextStream* stream);

    bool atEnd() const;
    Expression next();
    bool isInterrupted() const { return m_interrupted; }
    QString lastLine() const { return m_last; }

private:
    QTextStream* m_stream;
    QString m_pending;
    QString m_last;
    bool m_interrupted;
};

} // namespace Zorvan

#endif
