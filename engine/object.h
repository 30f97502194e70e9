// SPDX-License-Identifier: MIT
#ifndef ZORVAN_OBJECT_H
#define ZORVAN_OBJECT_H

#include <Zorvan/zorvanexport.h>

namespace Zorvan {

/// Base of the values that a caller puts on an analyzer's run stack (Analyzer::setStack()).
/// Only the engine makes kinds of objects: a host puts Cn numbers on the stack.
class ZORVAN_EXPORT Object
{
public:
    /// Kinds of objects and of words (Expression::whatType()).
    enum ObjectType {
        None = 0,       //!< no object; text that is no word
        Value = 1,      //!< a number (Cn); also the constants pi, e, true, false, inf, nan
        Variable = 2,   //!< any other identifier
        Vector = 3,     //!< a vector
        List = 4,       //!< a list
        Apply = 5,      //!< an application of a function or operator
        Operator = 6,   //!< a built-in function name
        Container = 7,  //!< a keyword: vector, piecewise, sum, product, diff, and, or, xor, not
        Custom = 8      //!< an object of a kind the engine does not know
    };

    virtual ~Object() = default;
    /// The kind of this object.
    ObjectType type() const { return m_type; }

protected:
    /// An object of the given kind, for the constructors of subclasses.
    explicit Object(ObjectType type) : m_type(type) {}
    /// Copies the kind.
    Object(const Object&) = default;
    /// Copies the kind.
    Object& operator=(const Object&) = default;

private:
    ObjectType m_type;
};

} // namespace Zorvan

#endif
