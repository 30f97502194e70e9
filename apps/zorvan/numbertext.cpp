// SPDX-License-Identifier: MIT
#include "numbertext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// A finite double v = m * 2^e is written with 17 significant digits by computing
// N = v * 10^(16 - X) for its decimal exponent X and rounding N to a whole number. 10^k is held as a
// 128-bit mantissa, truncated where it is not exact, so the product m * 10^k is known exactly or
// to within m units of its last bit. Where that uncertainty straddles the halfway point between
// two roundings, the C library decides; everywhere else the rounding is the correctly rounded one
// (ties to even), which is what printf's %.17g writes.
//
// It stays beside std::to_chars (general format, precision 17, the same text) because it is
// faster where the tool spends its time: bench/bench_numbertext measured 17.8 against 43.1 ns a
// number over values of mixed magnitudes and 17.1 against 39.5 ns over grid coordinates.

namespace {

using u128 = unsigned __int128;

// 10^k = mantissa * 2^exponent2, mantissa in [2^127, 2^128), for k in [MinimumPower, MaximumPower].
struct PowerOfTen
{
    u128 mantissa;
    int exponent2;
    bool exact;
};

// Decimal exponents X of the doubles, one below the smallest and one above the largest, and the
// powers k = 16 - X they take.
const int MinimumExponent = -325;
const int MaximumExponent = 309;
const int MinimumPower = 16 - MaximumExponent;
const int MaximumPower = 16 - MinimumExponent;

// A whole number of any size, least significant 32-bit limb first.
struct BigNumber
{
    std::vector<uint32_t> limbs;

    int bitLength() const
    {
        const uint32_t top = limbs.back();
        return int(limbs.size() - 1) * 32 + (32 - __builtin_clz(top));
    }
    bool bit(int n) const { return (limbs[size_t(n / 32)] >> (n % 32)) & 1; }
    void multiplyBy10()
    {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            carry += uint64_t(limb) * 10;
            limb = uint32_t(carry);
            carry >>= 32;
        }
        if (carry)
            limbs.push_back(uint32_t(carry));
    }
    void divideBy10()
    {
        uint64_t remainder = 0;
        for (size_t n = limbs.size(); n-- > 0;) {
            const uint64_t part = (remainder << 32) | limbs[n];
            limbs[n] = uint32_t(part / 10);
            remainder = part % 10;
        }
        while (limbs.size() > 1 && limbs.back() == 0)
            limbs.pop_back();
    }
    // The leading 128 bits, truncated, as the entry of the power of ten that is this number
    // divided by 2^scale.
    PowerOfTen leading(int scale) const
    {
        const int length = bitLength();
        PowerOfTen power{0, length - 128 - scale, true};
        for (int n = 0; n < 128; ++n) {
            const int source = length - 1 - n;
            power.mantissa <<= 1;
            if (source >= 0 && bit(source))
                power.mantissa |= 1;
        }
        for (int n = length - 129; n >= 0 && power.exact; --n)
            power.exact = !bit(n);
        return power;
    }
};

std::vector<PowerOfTen> computePowers()
{
    std::vector<PowerOfTen> powers(size_t(MaximumPower - MinimumPower + 1));
    BigNumber number{{1}};
    for (int k = 0; k <= MaximumPower; ++k) {
        powers[size_t(k - MinimumPower)] = number.leading(0);
        number.multiplyBy10();
    }
    // floor(2^scale / 10^j), repeatedly divided, keeps far more than 128 bits down to the last j.
    const int scale = 160 - 4 * MinimumPower;
    BigNumber inverse{std::vector<uint32_t>(size_t(scale / 32), 0)};
    inverse.limbs.push_back(1u << (scale % 32));
    for (int k = -1; k >= MinimumPower; --k) {
        inverse.divideBy10();
        PowerOfTen power = inverse.leading(scale);
        power.exact = false;
        powers[size_t(k - MinimumPower)] = power;
    }
    return powers;
}

std::vector<double> computeThresholds()
{
    std::vector<double> thresholds;
    for (int exponent = MinimumExponent; exponent <= MaximumExponent + 1; ++exponent) {
        char text[8];
        std::snprintf(text, sizeof(text), "1e%d", exponent);
        thresholds.push_back(std::strtod(text, nullptr));
    }
    return thresholds;
}

struct Tables
{
    std::vector<PowerOfTen> powers = computePowers();
    // The doubles nearest 10^X for X from MinimumExponent to MaximumExponent + 1.
    std::vector<double> thresholds = computeThresholds();
};

const Tables& theTables()
{
    static const Tables tables;
    return tables;
}

const char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The eight decimal digits of value < 10^8 as byte values 0 to 9, the most significant in the
// lowest byte: each step halves the digits of every lane at once.
inline uint64_t digitBytes(uint32_t value)
{
    // Two lanes of four digits, then four of two, then eight of one.
    uint64_t lanes = (value / 10000) | (uint64_t(value % 10000) << 32);
    const uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007f0000007full;
    lanes = hundreds | ((lanes - hundreds * 100) << 16);
    const uint64_t tens = ((lanes * 103) >> 10) & 0x000f000f000f000full;
    return tens | ((lanes - tens * 10) << 8);
}

char* fromPrintf(char* out, double value)
{
    char text[SeventeenDigitsMaximum];
    const int size = std::snprintf(text, sizeof(text), "%.17g", value);
    std::memcpy(out, text, size_t(size));
    return out + size;
}

const uint64_t TenTo16 = 10000000000000000ull;
const uint64_t TenTo17 = 10 * TenTo16;

} // namespace

// Writes a finite value as printf's %.17g does (in the default rounding mode) and returns the end
// of the text; no terminating zero. Non-finite values are the caller's.
char* writeSeventeenDigits(char* out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if (bits >> 63)
        *out++ = '-';
    const int biased = int((bits >> 52) & 0x7ff);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    if (biased == 0 && m == 0) {
        *out++ = '0';
        return out;
    }
    int e;
    if (biased == 0) {
        const int shift = __builtin_clzll(m) - 11;
        m <<= shift;
        e = -1074 - shift;
    } else {
        m |= uint64_t(1) << 52;
        e = biased - 1075;
    }
    // v = m * 2^e with m in [2^52, 2^53): floor(log2 v) = e + 52, and the decimal exponent is
    // floor(log10 v) or one more. The nearest double to the power of ten tells which, but for a
    // value that is that double and below the power itself: the loop corrects it.
    const Tables& tables = theTables();
    const int binary = e + 52;
    int exponent = int((int64_t(binary) * 1292913986) >> 32);
    exponent += std::fabs(value) >= tables.thresholds[size_t(exponent + 1 - MinimumExponent)];

    // N = v * 10^(16 - X) is the product m * 10^k shifted right by 64 + `below` bits: its whole
    // part, and the bits below it, the fraction, in two words.
    uint64_t whole, fractionHigh, fractionLow, halfHigh;
    const PowerOfTen* power;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 3 || exponent < MinimumExponent || exponent > MaximumExponent)
            return fromPrintf(out - (bits >> 63), value);
        power = &tables.powers[size_t(16 - exponent - MinimumPower)];
        const u128 low = u128(m) * uint64_t(power->mantissa);
        const u128 high = u128(m) * uint64_t(power->mantissa >> 64) + (low >> 64);
        // The product, high:low64, has 181 bits at most.
        const int below = -(e + power->exponent2) - 64;
        if (below < 1 || below > 63)
            return fromPrintf(out - (bits >> 63), value);
        const uint64_t highWord = uint64_t(high >> 64), lowWord = uint64_t(high);
        if (highWord >> below) {
            ++exponent;
            continue;
        }
        whole = (highWord << (64 - below)) | (lowWord >> below);
        if (whole >= TenTo17) {
            ++exponent;
            continue;
        }
        if (whole < TenTo16) {
            --exponent;
            continue;
        }
        fractionHigh = lowWord & ((uint64_t(1) << below) - 1);
        fractionLow = uint64_t(low);
        halfHigh = uint64_t(1) << (below - 1);
        break;
    }
    // Truncated, 10^k is below its true value by less than its last bit: the exact product is
    // less than m above the one computed.
    bool up;
    if (fractionHigh > halfHigh || (fractionHigh == halfHigh && fractionLow > 0)) {
        up = true;
    } else if (power->exact) {
        up = fractionHigh == halfHigh && (whole & 1);
    } else {
        const uint64_t reachLow = fractionLow + m;
        const uint64_t reachHigh = fractionHigh + (reachLow < fractionLow);
        if (reachHigh > halfHigh || (reachHigh == halfHigh && reachLow > 0))
            return fromPrintf(out - (bits >> 63), value);
        up = false;
    }
    whole += up;
    if (whole == TenTo17) {
        whole = TenTo16;
        ++exponent;
    }

    // The digits after the first as two words of eight digit values (the first at the lowest
    // byte). The text is then stored in blocks that may run past its end, and never read back.
    const uint64_t upper = whole / 100000000;
    const char first = char('0' + upper / 100000000);
    const uint64_t middle = digitBytes(uint32_t(upper % 100000000));
    const uint64_t lower = digitBytes(uint32_t(whole % 100000000));
    const int trailingZeros = lower ? __builtin_clzll(lower) / 8 : middle ? 8 + __builtin_clzll(middle) / 8 : 16;
    const int last = 16 - trailingZeros;
    const uint64_t ascii = 0x3030303030303030ull;
    const u128 rest = (u128(lower + ascii) << 64) | (middle + ascii);

    if (exponent >= 0 && exponent <= 16) {
        out[0] = first;
        std::memcpy(out + 1, &rest, 16);
        if (last <= exponent)
            return out + exponent + 1;
        // 17 digits before the point leave none after it.
        out[exponent + 1] = '.';
        const u128 fraction = rest >> (8 * exponent);
        std::memcpy(out + exponent + 2, &fraction, 16);
        return out + last + 2;
    }
    if (exponent < 0 && exponent >= -4) {
        std::memcpy(out, "0.000000", 8);
        out[1 - exponent] = first;
        std::memcpy(out + 2 - exponent, &rest, 16);
        return out + 2 - exponent + last;
    }
    out[0] = first;
    out[1] = '.';
    std::memcpy(out + 2, &rest, 16);
    out += last > 0 ? last + 2 : 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100)
        *out++ = char('0' + magnitude / 100);
    std::memcpy(out, DigitPairs + 2 * (magnitude % 100), 2);
    return out + 2;
}
