#ifndef ZORVAN_OBJECT_H
#define ZORVAN_OBJECT_H

#include <Zorvan/zorvanexport.h>

namespace Zorvan {

// Base of the values that a caller puts on an analyzer's run stack (Analyzer::setStack).
class ZORVAN_EXPORT Object
{
public:
    // Kinds of objects and of words (Expression::whatType).
    enum ObjectType {
        None = 0,
        Value = 1,      // a number (Cn); also the constants pi, e, true, false, inf, nan
        Variable = 2,   // any other identifier
        Vector = 3,
        List = 4,
        Apply = 5,
        Operator = 6,   // a built-in function name
        Container = 7,  // a keyword: vector, piecewise, sum, product, diff, and, or, xor, not
        Custom = 8
    };

    virtual ~Object() = default;
    ObjectType type() const { return m_type; }

protected:
    explicit Object(ObjectType type) : m_type(type) {}
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

private:
    ObjectType m_type;
};

} // namespace Zorvan

#endif
