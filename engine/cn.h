#ifndef ZORVAN_CN_H
#define ZORVAN_CN_H

#include <Zorvan/object.h>

namespace Zorvan {

namespace Eval { class Compiler; class Program; }

// A number with its number format. The formats nest as bit masks: every boolean is an integer
// and every integer is a real.
class ZORVAN_EXPORT Cn : public Object
{
public:
    enum ValueFormat { Boolean = 1, Integer = 3, Real = 7 };

    Cn(double value = 0.) : Object(Value), m_value(value), m_format(Real) {}
    Cn(double value, ValueFormat format) : Object(Value), m_value(value), m_format(format) {}
    explicit Cn(bool value) : Object(Value), m_value(value ? 1. : 0.), m_format(Boolean) {}
    Cn(const Cn&) = default;
    Cn& operator=(const Cn&) = default;
    ~Cn() override = default;

    double value() const { return m_value; }
    ValueFormat format() const { return m_format; }
    bool isBoolean() const { return m_format == Boolean; }
    bool isInteger() const { return m_format == Integer; }
    bool isTrue() const { return m_value != 0.; }
    int intValue() const { return int(m_value); }

    // Stores a real number; sampled parameters are always real.
    void setValue(double value) { m_value = value; m_format = Real; }
    void setValue(double value, ValueFormat format) { m_value = value; m_format = format; }

    bool operator==(const Cn& other) const;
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
