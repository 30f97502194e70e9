// SPDX-License-Identifier: MIT
#include "expressiontype.h"

#include <QStringList>

namespace Zorvan {

// The number of an Any type is not kept: every Any stands for any type.
ExpressionType::ExpressionType(Type type, int /*any*/)
    : m_type(type)
    , m_size(-1)
{
}

// A vector of `size` elements of type `element`; -1 accepts any size.
ExpressionType::ExpressionType(Type type, const ExpressionType& element, int size)
    : m_type(type)
    , m_size(size)
{
    m_parameters.append(element);
}

// The element type of a vector; Error for anything else.
ExpressionType ExpressionType::contained() const
{
    if (m_type != Vector || m_parameters.isEmpty())
        return ExpressionType(Error);
    return m_parameters.first();
}

ExpressionType& ExpressionType::addParameter(const ExpressionType& type)
{
    m_parameters.append(type);
    return *this;
}

// The result type of a function; Error for anything else.
ExpressionType ExpressionType::returnValue() const
{
    if (m_type != Lambda || m_parameters.isEmpty())
        return ExpressionType(Error);
    return m_parameters.last();
}

bool ExpressionType::canReduceTo(const ExpressionType& target) const
{
    if (m_type == Error || target.m_type == Error)
        return false;
    if (m_type == Any || target.m_type == Any)
        return true;
    if (m_type != target.m_type)
        return false;
    switch (m_type) {
    case Value:
        return true;
    case Vector:
        if (target.m_size != -1 && target.m_size != m_size)
            return false;
        return contained().canReduceTo(target.contained());
    case Lambda:
        if (m_parameters.size() != target.m_parameters.size())
            return false;
        for (int i = 0; i < m_parameters.size(); ++i) {
            if (!m_parameters.at(i).canReduceTo(target.m_parameters.at(i)))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// Readable text: "real", "vector<real, 2>", "(real, real) -> real", "real -> vector<real, 2>".
QString ExpressionType::toString() const
{
    switch (m_type) {
    case Error:
        return QStringLiteral("error");
    case Value:
        return QStringLiteral("real");
    case Any:
        return QStringLiteral("any");
    case Vector: {
        QString size = m_size < 0 ? QStringLiteral("n") : QString::number(m_size);
        return QStringLiteral("vector<%1, %2>").arg(contained().toString(), size);
    }
    case Lambda: {
        if (m_parameters.isEmpty())
            return QStringLiteral("() -> error");
        QStringList params;
        for (int i = 0; i + 1 < m_parameters.size(); ++i) {
            const ExpressionType& p = m_parameters.at(i);
            QString text = p.toString();
            params.append(p.m_type == Lambda ? QLatin1Char('(') + text + QLatin1Char(')') : text);
        }
        QString left = params.size() == 1
            ? params.first()
            : QLatin1Char('(') + params.join(QStringLiteral(", ")) + QLatin1Char(')');
        return left + QStringLiteral(" -> ") + returnValue().toString();
    }
    }
    return QString();
}

bool ExpressionType::operator==(const ExpressionType& other) const
{
    return m_type == other.m_type && m_size == other.m_size && m_parameters == other.m_parameters;
}

} // namespace Zorvan
