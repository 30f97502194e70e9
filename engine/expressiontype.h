// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPRESSIONTYPE_H
#define ZORVAN_EXPRESSIONTYPE_H

#include <Zorvan/zorvanexport.h>

#include <QList>
#include <QString>

namespace Zorvan {

/// The static type of an expression (Analyzer::type()). A function lists its parameter types,
/// then its result type. A plain value type; a query that does not fit the type (the element
/// type of a number) gives an Error type.
class ZORVAN_EXPORT ExpressionType
{
public:
    /// The kinds of types.
    enum Type {
        Error = 0,  //!< no type: the expression is not correct
        Value = 1,  //!< a real number
        Vector = 2, //!< a vector of elements of one type
        Lambda = 4, //!< a function
        Any = 5     //!< any type, where nothing more is known
    };

    /// A type of the kind `type`; `any` is accepted and ignored (every Any stands for any type).
    ExpressionType(Type type = Error, int any = -1);
    /// A vector of `size` elements of type `element` (-1: any size).
    ExpressionType(Type type, const ExpressionType& element, int size);

    /// The kind of the type.
    Type type() const { return m_type; }
    /// True for the Error type.
    bool isError() const { return m_type == Error; }

    /// The element type of a vector; Error for anything else.
    ExpressionType contained() const;
    /// The number of elements of a vector (-1: any size).
    int size() const { return m_size; }

    /// Appends a parameter type to a function, the result type last; returns this type.
    ExpressionType& addParameter(const ExpressionType& type);
    /// A function's parameter types, then its result type as the last entry.
    QList<ExpressionType> parameters() const { return m_parameters; }
    /// The result type of a function; Error for anything else.
    ExpressionType returnValue() const;

    /// True when an expression of this type may stand where `target` is expected.
    bool canReduceTo(const ExpressionType& target) const;

    /// Readable text: "real", "vector<real, 2>", "(real, real) -> real".
    QString toString() const;
    /// Same kind, size and parameter types.
    bool operator==(const ExpressionType& other) const;
    /// The negation of operator==().
    bool operator!=(const ExpressionType& other) const { return !(*this == other); }

private:
    Type m_type;
    int m_size;
    QList<ExpressionType> m_parameters; // lambda: params + result; vector: one element type
};

} // namespace Zorvan

#endif
