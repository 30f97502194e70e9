#include "expressionstream.h"

#include <QTextStream>

namespace Zorvan {

ExpressionStream::ExpressionStream(QTextStream* stream) : m_stream(stream), m_interrupted(false) {}

bool ExpressionStream::atEnd() const
{
    return !m_stream || m_stream->atEnd();
}

Expression ExpressionStream::next()
{
    m_last = m_stream->readLine();
    return Expression(m_last);
}

} // namespace Zorvan
