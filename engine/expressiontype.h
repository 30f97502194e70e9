#ifndef ZORVAN_EXPRESSIONTYPE_H
#define ZORVAN_EXPRESSIONTYPE_H

#include <Zorvan/zorvanexport.h>

#include <QList>
#include <QString>

namespace Zorvan {

// The static type of an expression. A function lists its parameter types, then its result type.
class ZORVAN_EXPORT ExpressionType
{
public:
    enum Type { Error = 0, Value = 1, Vector = 2, Lambda = 4, Any = 5 };

    ExpressionType(Type type = Error, int any = -1);
    ExpressionType(Type type, const ExpressionType& element, int size);

    Type type() const { return m_type; }
    bool isError() const { return m_type == Error; }

    // Vectors: the element type and the number of elements (-1: any size).
    ExpressionType contained() const;
    int size() const { return m_size; }

    // Functions: parameter types, then the result type as the last entry.
    ExpressionType& addParameter(const ExpressionType& type);
    QList<ExpressionType> parameters() const { return m_parameters; }
    ExpressionType returnValue() const;

    // True when an expression of this type may stand where `target` is expected.
    bool canReduceTo(const ExpressionType& target) const;

    QString toString() const;
    bool operator==(const ExpressionType& other) const;
    bool operator!=(const ExpressionType& other) const { return !(*this == other); }

private:
    Type m_type;
    int m_size;
    QList<ExpressionType> m_parameters; // lambda: params + result; vector: one element type
};

} // namespace Zorvan

#endif
