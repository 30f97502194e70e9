// SPDX-License-Identifier: MIT
#ifndef ZORVAN_CN_H
#define ZORVAN_CN_H

#include <Zorvan/object.h>

namespace Zorvan {

namespace Eval { class Compiler; class Program; }

/**
 * A number with its number format. The formats nest as bit masks: every boolean is an integer
 * and every integer is a real. A plain value type, safe to copy between threads; any double is
 * accepted, NaN and infinities included.
 */
class ZORVAN_EXPORT Cn : public Object
{
public:
    /// What a number is known to be; a format's bits include those of the formats it contains.
    enum ValueFormat {
        Boolean = 1, //!< true (1) or false (0)
        Integer = 3, //!< a whole number
        Real = 7     //!< any real number
    };

    /// A real number.
    Cn(double value = 0.) : Object(Value), m_value(value), m_format(Real) {}
    /// A number of the given format; the value is kept as it is, without rounding.
    Cn(double value, ValueFormat format) : Object(Value), m_value(value), m_format(format) {}
    /// A boolean: 1 for true, 0 for false.
    explicit Cn(bool value) : Object(Value), m_value(value ? 1. : 0.), m_format(Boolean) {}
    /// Copies value and format.
    Cn(const Cn&) = default;
    /// Copies value and format.
    Cn& operator=(const Cn&) = default;
    ~Cn() override = default;

    /// The value.
    double value() const { return m_value; }
    /// The number format.
    ValueFormat format() const { return m_format; }
    /// True for a number of the Boolean format.
    bool isBoolean() const { return m_format == Boolean; }
    /// True for a number of the Integer format (a boolean is not).
    bool isInteger() const { return m_format == Integer; }
    /// True for any value but 0 (NaN is true).
    bool isTrue() const { return m_value != 0.; }
    /// The value truncated towards 0; undefined for NaN and values out of the range of int.
    int intValue() const { return int(m_value); }

    /// Stores a real number; sampled parameters are always real.
    void setValue(double value) { m_value = value; m_format = Real; }
    /// Stores a number of the given format.
    void setValue(double value, ValueFormat format) { m_value = value; m_format = format; }

    /// Equal formats and values; NaN equals NaN here, so that a number equals its copy.
    bool operator==(const Cn& other) const;
    /// The negation of operator==().
    bool operator!=(const Cn& other) const { return !(*this == other); }

private:
    // Compiled programs read parameters in place.
    friend class Eval::Compiler;
    friend class Eval::Program;
    double m_value;
    ValueFormat m_format;
};

} // namespace Zorvan

#endif
