// SPDX-License-Identifier: MIT
#ifndef ZORVAN_COORDINATEFORMAT_H
#define ZORVAN_COORDINATEFORMAT_H

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Zorvan {

namespace CoordinateDigits {

static const double Pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// The six significant digits of `a` (1e-6 <= a < 1e10) as an integer in [1e5, 1e6) and the
// decimal exponent of the first digit: `a` rounds to digits * 10^(exponent - 5).
inline std::uint32_t of(double a, int* exponent)
{
    // The decimal exponent from the binary one, then corrected to put the scaled value in
    // [1e5, 1e6).
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    int e = ((int((bits >> 52) & 0x7ff) - 1023) * 78913) >> 18;
    auto scaled = [a](int exponent) {
        return exponent >= 5 ? a / Pow10[exponent - 5] : a * Pow10[5 - exponent];
    };
    double s = scaled(e);
    if (s < 1e5)
        s = scaled(--e);
    else if (s >= 1e6)
        s = scaled(++e);
    std::uint32_t m = std::uint32_t(s);
    const double fraction = s - double(m);
    if (fraction > 0.5 || (fraction == 0.5 && (m & 1)))
        ++m;
    if (m == 1000000) {
        m = 100000;
        ++e;
    }
    *exponent = e;
    return m;
}

} // namespace CoordinateDigits

// Writes `value` as printf's "%.6g" does in the C locale (six significant digits, trailing zeros
// dropped, exponent notation below 1e-4 and from 1e6 on with a sign and two digits or more) and
// returns the end of the text; `out` needs room for 16 characters.
//
// Values of magnitude 1e-6 to 1e10 are formatted here: scaled by an exact power of ten, the
// product is exact or too far from a rounding tie for the scaling's error to matter, and ties
// go to the even digit as printf rounds them. Every other value goes to std::to_chars.
inline char* formatCoordinate(double value, char* out)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-6 && a < 1e10))
        return std::to_chars(out, out + 16, value, std::chars_format::general, 6).ptr;
    int e;
    std::uint32_t m = CoordinateDigits::of(a, &e);
    char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = char('0' + m % 10);
        m /= 10;
    }
    int n = 6;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    if (value < 0)
        *out++ = '-';
    if (e < -4 || e >= 6) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, size_t(n - 1));
            out += n - 1;
        }
        const int magnitude = e < 0 ? -e : e;
        *out++ = 'e';
        *out++ = e < 0 ? '-' : '+';
        *out++ = char('0' + magnitude / 10);
        *out++ = char('0' + magnitude % 10);
        return out;
    }
    if (e >= 0) {
        const int whole = e + 1;
        std::memcpy(out, digits, size_t(whole));
        out += whole;
        if (n > whole) {
            *out++ = '.';
            std::memcpy(out, digits + whole, size_t(n - whole));
            out += n - whole;
        }
        return out;
    }
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -e - 1; ++i)
        *out++ = '0';
    std::memcpy(out, digits, size_t(n));
    return out + n;
}

// The float a reader gets back from formatCoordinate()'s text of `value`.
inline float roundedToSixDigits(float value)
{
    const double a = std::fabs(double(value));
    if (a >= 1e-6 && a < 1e10) {
        int e;
        const std::uint32_t m = CoordinateDigits::of(a, &e);
        // Both factors are exact, so the double is the decimal value correctly rounded; its
        // float is the decimal's own unless the double fell on a tie between two floats.
        const double d = e >= 5 ? double(m) * CoordinateDigits::Pow10[e - 5]
                                : double(m) / CoordinateDigits::Pow10[5 - e];
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        if ((bits & 0x1fffffffull) != 0x10000000ull) {
            const float f = float(d);
            return value < 0 ? -f : f;
        }
    }
    char text[32];
    const char* end = formatCoordinate(double(value), text);
    float read = value;
    std::from_chars(text, end, read);
    return read;
}

} // namespace Zorvan

#endif
