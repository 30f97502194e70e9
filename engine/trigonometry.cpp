// SPDX-License-Identifier: MIT
#include "trigonometry.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

// The kernels are compiled for processors with fused multiply-add; on x86-64 they carry the
// target attribute and are chosen at run time, elsewhere they exist where the compiler may
// assume the instruction.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZORVAN_KERNELS 1
#define ZORVAN_FMA __attribute__((target("fma")))
#define ZORVAN_INLINE __attribute__((always_inline)) inline
#elif defined(__FMA__) || defined(__ARM_FEATURE_FMA)
#define ZORVAN_KERNELS 1
#define ZORVAN_FMA
#define ZORVAN_INLINE inline
#endif

namespace Zorvan {
namespace Eval {

namespace {

double librarySin(double x) { return std::sin(x); }
double libraryCos(double x) { return std::cos(x); }
void librarySinCos(double x, double* s, double* c)
{
    *s = std::sin(x);
    *c = std::cos(x);
}

#if defined(ZORVAN_KERNELS)

// A value as the unevaluated sum hi + lo, |lo| at most half an ulp of hi once normalised.
struct Double2
{
    double hi, lo;
};

ZORVAN_FMA inline Double2 twoProduct(double a, double b)
{
    const double p = a * b;
    return {p, __builtin_fma(a, b, -p)};
}

inline Double2 twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Needs |a| >= |b|, or a == 0.
inline Double2 fastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// sin(j*pi/128) for j = 0..255 in double-double, made by tools/sinetable.py; the cosine of
// j*pi/128 is the sine of entry j + 64.
const Double2 sineTable[256] = {
    {0x0.0p+0, 0x0.0p+0}, // 0
    {0x1.92155f7a3667ep-6, -0x1.b1d63091a0130p-64}, // 1
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61}, // 2
    {0x1.2d52092ce19f6p-4, -0x1.9a088a8bf6b2cp-59}, // 3
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60}, // 4
    {0x1.f564e56a9730ep-4, 0x1.a2704729ae56dp-59}, // 5
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58}, // 6
    {0x1.5e214448b3fc6p-3, 0x1.531ff779ddac6p-57}, // 7
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57}, // 8
    {0x1.c0b826a7e4f63p-3, -0x1.af1439e521935p-62}, // 9
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57}, // 10
    {0x1.111d262b1f677p-2, 0x1.824c20ab7aa9ap-56}, // 11
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56}, // 12
    {0x1.4135c94176601p-2, 0x1.0c97c4afa2518p-56}, // 13
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62}, // 14
    {0x1.7088530fa459fp-2, -0x1.44b19e0864c5dp-56}, // 15
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57}, // 16
    {0x1.9ef7943a8ed8ap-2, 0x1.6da81290bdbabp-57}, // 17
    {0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57}, // 18
    {0x1.cc66e9931c45ep-2, 0x1.6850e59c37f8fp-58}, // 19
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58}, // 20
    {0x1.f8ba4dbf89abap-2, -0x1.2ec1fc1b776b8p-60}, // 21
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55}, // 22
    {0x1.11eb3541b4b23p-1, -0x1.ef23b69abe4f1p-55}, // 23
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55}, // 24
    {0x1.26d054cdd12dfp-1, -0x1.5da743ef3770cp-55}, // 25
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57}, // 26
    {0x1.3affa292050b9p-1, 0x1.e3e25e3954964p-56}, // 27
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57}, // 28
    {0x1.4e6cabbe3e5e9p-1, 0x1.3c293edceb327p-57}, // 29
    {0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55}, // 30
    {0x1.610b7551d2cdfp-1, -0x1.251b352ff2a37p-56}, // 31
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55}, // 32
    {0x1.72d0837efff96p-1, 0x1.0d4ef0f1d915cp-55}, // 33
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56}, // 34
    {0x1.83b0e0bff976ep-1, -0x1.6f420f8ea3475p-56}, // 35
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55}, // 36
    {0x1.93a22499263fbp-1, 0x1.3d419a920df0bp-55}, // 37
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55}, // 38
    {0x1.a29a7a0462782p-1, -0x1.128bb015df175p-56}, // 39
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60}, // 40
    {0x1.b090a58150200p-1, -0x1.926da300ffccep-55}, // 41
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55}, // 42
    {0x1.bd7c0ac6f952ap-1, -0x1.825a732ac700ap-55}, // 43
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56}, // 44
    {0x1.c954b213411f5p-1, -0x1.2fb761e946603p-58}, // 45
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58}, // 46
    {0x1.d4134d14dc93ap-1, -0x1.4ef5295d25af2p-55}, // 47
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56}, // 48
    {0x1.ddb13b6ccc23cp-1, 0x1.83c37c6107db3p-55}, // 49
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55}, // 50
    {0x1.e6288ec48e112p-1, -0x1.16b56f2847754p-57}, // 51
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55}, // 52
    {0x1.ed740e7684963p-1, 0x1.e82c791f59cc2p-56}, // 53
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56}, // 54
    {0x1.f38f3ac64e589p-1, -0x1.d7bafb51f72e6p-56}, // 55
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56}, // 56
    {0x1.f8764fa714ba9p-1, 0x1.ab256778ffcb6p-56}, // 57
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55}, // 58
    {0x1.fc26470e19fd3p-1, 0x1.1ec8668ecaceep-55}, // 59
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55}, // 60
    {0x1.fe9cdad01883ap-1, 0x1.521ecd0c67e35p-57}, // 61
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57}, // 62
    {0x1.ffd886084cd0dp-1, -0x1.1354d4556e4cbp-55}, // 63
    {0x1.0000000000000p+0, 0x0.0p+0}, // 64
    {0x1.ffd886084cd0dp-1, -0x1.1354d4556e4cbp-55}, // 65
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57}, // 66
    {0x1.fe9cdad01883ap-1, 0x1.521ecd0c67e35p-57}, // 67
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55}, // 68
    {0x1.fc26470e19fd3p-1, 0x1.1ec8668ecaceep-55}, // 69
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55}, // 70
    {0x1.f8764fa714ba9p-1, 0x1.ab256778ffcb6p-56}, // 71
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56}, // 72
    {0x1.f38f3ac64e589p-1, -0x1.d7bafb51f72e6p-56}, // 73
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56}, // 74
    {0x1.ed740e7684963p-1, 0x1.e82c791f59cc2p-56}, // 75
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55}, // 76
    {0x1.e6288ec48e112p-1, -0x1.16b56f2847754p-57}, // 77
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55}, // 78
    {0x1.ddb13b6ccc23cp-1, 0x1.83c37c6107db3p-55}, // 79
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56}, // 80
    {0x1.d4134d14dc93ap-1, -0x1.4ef5295d25af2p-55}, // 81
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58}, // 82
    {0x1.c954b213411f5p-1, -0x1.2fb761e946603p-58}, // 83
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56}, // 84
    {0x1.bd7c0ac6f952ap-1, -0x1.825a732ac700ap-55}, // 85
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55}, // 86
    {0x1.b090a58150200p-1, -0x1.926da300ffccep-55}, // 87
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60}, // 88
    {0x1.a29a7a0462782p-1, -0x1.128bb015df175p-56}, // 89
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55}, // 90
    {0x1.93a22499263fbp-1, 0x1.3d419a920df0bp-55}, // 91
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55}, // 92
    {0x1.83b0e0bff976ep-1, -0x1.6f420f8ea3475p-56}, // 93
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56}, // 94
    {0x1.72d0837efff96p-1, 0x1.0d4ef0f1d915cp-55}, // 95
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55}, // 96
    {0x1.610b7551d2cdfp-1, -0x1.251b352ff2a37p-56}, // 97
    {0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55}, // 98
    {0x1.4e6cabbe3e5e9p-1, 0x1.3c293edceb327p-57}, // 99
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57}, // 100
    {0x1.3affa292050b9p-1, 0x1.e3e25e3954964p-56}, // 101
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57}, // 102
    {0x1.26d054cdd12dfp-1, -0x1.5da743ef3770cp-55}, // 103
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55}, // 104
    {0x1.11eb3541b4b23p-1, -0x1.ef23b69abe4f1p-55}, // 105
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55}, // 106
    {0x1.f8ba4dbf89abap-2, -0x1.2ec1fc1b776b8p-60}, // 107
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58}, // 108
    {0x1.cc66e9931c45ep-2, 0x1.6850e59c37f8fp-58}, // 109
    {0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57}, // 110
    {0x1.9ef7943a8ed8ap-2, 0x1.6da81290bdbabp-57}, // 111
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57}, // 112
    {0x1.7088530fa459fp-2, -0x1.44b19e0864c5dp-56}, // 113
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62}, // 114
    {0x1.4135c94176601p-2, 0x1.0c97c4afa2518p-56}, // 115
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56}, // 116
    {0x1.111d262b1f677p-2, 0x1.824c20ab7aa9ap-56}, // 117
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57}, // 118
    {0x1.c0b826a7e4f63p-3, -0x1.af1439e521935p-62}, // 119
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57}, // 120
    {0x1.5e214448b3fc6p-3, 0x1.531ff779ddac6p-57}, // 121
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58}, // 122
    {0x1.f564e56a9730ep-4, 0x1.a2704729ae56dp-59}, // 123
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60}, // 124
    {0x1.2d52092ce19f6p-4, -0x1.9a088a8bf6b2cp-59}, // 125
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61}, // 126
    {0x1.92155f7a3667ep-6, -0x1.b1d63091a0130p-64}, // 127
    {0x0.0p+0, 0x0.0p+0}, // 128
    {-0x1.92155f7a3667ep-6, 0x1.b1d63091a0130p-64}, // 129
    {-0x1.91f65f10dd814p-5, 0x1.912bd0d569a90p-61}, // 130
    {-0x1.2d52092ce19f6p-4, 0x1.9a088a8bf6b2cp-59}, // 131
    {-0x1.917a6bc29b42cp-4, 0x1.e2718d26ed688p-60}, // 132
    {-0x1.f564e56a9730ep-4, -0x1.a2704729ae56dp-59}, // 133
    {-0x1.2c8106e8e613ap-3, -0x1.13000a89a11e0p-58}, // 134
    {-0x1.5e214448b3fc6p-3, -0x1.531ff779ddac6p-57}, // 135
    {-0x1.8f8b83c69a60bp-3, 0x1.26d19b9ff8d82p-57}, // 136
    {-0x1.c0b826a7e4f63p-3, 0x1.af1439e521935p-62}, // 137
    {-0x1.f19f97b215f1bp-3, 0x1.42deef11da2c4p-57}, // 138
    {-0x1.111d262b1f677p-2, -0x1.824c20ab7aa9ap-56}, // 139
    {-0x1.294062ed59f06p-2, 0x1.5d28da2c4612dp-56}, // 140
    {-0x1.4135c94176601p-2, -0x1.0c97c4afa2518p-56}, // 141
    {-0x1.58f9a75ab1fddp-2, 0x1.efdc0d58cf620p-62}, // 142
    {-0x1.7088530fa459fp-2, 0x1.44b19e0864c5dp-56}, // 143
    {-0x1.87de2a6aea963p-2, 0x1.72cedd3d5a610p-57}, // 144
    {-0x1.9ef7943a8ed8ap-2, -0x1.6da81290bdbabp-57}, // 145
    {-0x1.b5d1009e15cc0p-2, -0x1.5b362cb974183p-57}, // 146
    {-0x1.cc66e9931c45ep-2, -0x1.6850e59c37f8fp-58}, // 147
    {-0x1.e2b5d3806f63bp-2, -0x1.e0d891d3c6841p-58}, // 148
    {-0x1.f8ba4dbf89abap-2, 0x1.2ec1fc1b776b8p-60}, // 149
    {-0x1.073879922ffeep-1, 0x1.a5a014347406cp-55}, // 150
    {-0x1.11eb3541b4b23p-1, 0x1.ef23b69abe4f1p-55}, // 151
    {-0x1.1c73b39ae68c8p-1, -0x1.b25dd267f6600p-55}, // 152
    {-0x1.26d054cdd12dfp-1, 0x1.5da743ef3770cp-55}, // 153
    {-0x1.30ff7fce17035p-1, 0x1.efcc626f74a6fp-57}, // 154
    {-0x1.3affa292050b9p-1, -0x1.e3e25e3954964p-56}, // 155
    {-0x1.44cf325091dd6p-1, -0x1.8076a2cfdc6b3p-57}, // 156
    {-0x1.4e6cabbe3e5e9p-1, -0x1.3c293edceb327p-57}, // 157
    {-0x1.57d69348ceca0p-1, 0x1.75720992bfbb2p-55}, // 158
    {-0x1.610b7551d2cdfp-1, 0x1.251b352ff2a37p-56}, // 159
    {-0x1.6a09e667f3bcdp-1, 0x1.bdd3413b26456p-55}, // 160
    {-0x1.72d0837efff96p-1, -0x1.0d4ef0f1d915cp-55}, // 161
    {-0x1.7b5df226aafafp-1, 0x1.0f537acdf0ad7p-56}, // 162
    {-0x1.83b0e0bff976ep-1, 0x1.6f420f8ea3475p-56}, // 163
    {-0x1.8bc806b151741p-1, 0x1.2c5e12ed1336dp-55}, // 164
    {-0x1.93a22499263fbp-1, -0x1.3d419a920df0bp-55}, // 165
    {-0x1.9b3e047f38741p-1, 0x1.30ee286712474p-55}, // 166
    {-0x1.a29a7a0462782p-1, 0x1.128bb015df175p-56}, // 167
    {-0x1.a9b66290ea1a3p-1, -0x1.9f630e8b6dac8p-60}, // 168
    {-0x1.b090a58150200p-1, 0x1.926da300ffccep-55}, // 169
    {-0x1.b728345196e3ep-1, 0x1.bc69f324e6d61p-55}, // 170
    {-0x1.bd7c0ac6f952ap-1, 0x1.825a732ac700ap-55}, // 171
    {-0x1.c38b2f180bdb1p-1, 0x1.6e0b1757c8d07p-56}, // 172
    {-0x1.c954b213411f5p-1, 0x1.2fb761e946603p-58}, // 173
    {-0x1.ced7af43cc773p-1, 0x1.e7b6bb5ab58aep-58}, // 174
    {-0x1.d4134d14dc93ap-1, 0x1.4ef5295d25af2p-55}, // 175
    {-0x1.d906bcf328d46p-1, -0x1.457e610231ac2p-56}, // 176
    {-0x1.ddb13b6ccc23cp-1, -0x1.83c37c6107db3p-55}, // 177
    {-0x1.e212104f686e5p-1, 0x1.014c76c126527p-55}, // 178
    {-0x1.e6288ec48e112p-1, 0x1.16b56f2847754p-57}, // 179
    {-0x1.e9f4156c62ddap-1, -0x1.760b1e2e3f81ep-55}, // 180
    {-0x1.ed740e7684963p-1, -0x1.e82c791f59cc2p-56}, // 181
    {-0x1.f0a7efb9230d7p-1, -0x1.52c7adc6b4989p-56}, // 182
    {-0x1.f38f3ac64e589p-1, 0x1.d7bafb51f72e6p-56}, // 183
    {-0x1.f6297cff75cb0p-1, -0x1.562172a361fd3p-56}, // 184
    {-0x1.f8764fa714ba9p-1, -0x1.ab256778ffcb6p-56}, // 185
    {-0x1.fa7557f08a517p-1, 0x1.7a0a8ca13571fp-55}, // 186
    {-0x1.fc26470e19fd3p-1, -0x1.1ec8668ecaceep-55}, // 187
    {-0x1.fd88da3d12526p-1, 0x1.87df6378811c7p-55}, // 188
    {-0x1.fe9cdad01883ap-1, -0x1.521ecd0c67e35p-57}, // 189
    {-0x1.ff621e3796d7ep-1, 0x1.c57bc2e24aa15p-57}, // 190
    {-0x1.ffd886084cd0dp-1, 0x1.1354d4556e4cbp-55}, // 191
    {-0x1.0000000000000p+0, 0x0.0p+0}, // 192
    {-0x1.ffd886084cd0dp-1, 0x1.1354d4556e4cbp-55}, // 193
    {-0x1.ff621e3796d7ep-1, 0x1.c57bc2e24aa15p-57}, // 194
    {-0x1.fe9cdad01883ap-1, -0x1.521ecd0c67e35p-57}, // 195
    {-0x1.fd88da3d12526p-1, 0x1.87df6378811c7p-55}, // 196
    {-0x1.fc26470e19fd3p-1, -0x1.1ec8668ecaceep-55}, // 197
    {-0x1.fa7557f08a517p-1, 0x1.7a0a8ca13571fp-55}, // 198
    {-0x1.f8764fa714ba9p-1, -0x1.ab256778ffcb6p-56}, // 199
    {-0x1.f6297cff75cb0p-1, -0x1.562172a361fd3p-56}, // 200
    {-0x1.f38f3ac64e589p-1, 0x1.d7bafb51f72e6p-56}, // 201
    {-0x1.f0a7efb9230d7p-1, -0x1.52c7adc6b4989p-56}, // 202
    {-0x1.ed740e7684963p-1, -0x1.e82c791f59cc2p-56}, // 203
    {-0x1.e9f4156c62ddap-1, -0x1.760b1e2e3f81ep-55}, // 204
    {-0x1.e6288ec48e112p-1, 0x1.16b56f2847754p-57}, // 205
    {-0x1.e212104f686e5p-1, 0x1.014c76c126527p-55}, // 206
    {-0x1.ddb13b6ccc23cp-1, -0x1.83c37c6107db3p-55}, // 207
    {-0x1.d906bcf328d46p-1, -0x1.457e610231ac2p-56}, // 208
    {-0x1.d4134d14dc93ap-1, 0x1.4ef5295d25af2p-55}, // 209
    {-0x1.ced7af43cc773p-1, 0x1.e7b6bb5ab58aep-58}, // 210
    {-0x1.c954b213411f5p-1, 0x1.2fb761e946603p-58}, // 211
    {-0x1.c38b2f180bdb1p-1, 0x1.6e0b1757c8d07p-56}, // 212
    {-0x1.bd7c0ac6f952ap-1, 0x1.825a732ac700ap-55}, // 213
    {-0x1.b728345196e3ep-1, 0x1.bc69f324e6d61p-55}, // 214
    {-0x1.b090a58150200p-1, 0x1.926da300ffccep-55}, // 215
    {-0x1.a9b66290ea1a3p-1, -0x1.9f630e8b6dac8p-60}, // 216
    {-0x1.a29a7a0462782p-1, 0x1.128bb015df175p-56}, // 217
    {-0x1.9b3e047f38741p-1, 0x1.30ee286712474p-55}, // 218
    {-0x1.93a22499263fbp-1, -0x1.3d419a920df0bp-55}, // 219
    {-0x1.8bc806b151741p-1, 0x1.2c5e12ed1336dp-55}, // 220
    {-0x1.83b0e0bff976ep-1, 0x1.6f420f8ea3475p-56}, // 221
    {-0x1.7b5df226aafafp-1, 0x1.0f537acdf0ad7p-56}, // 222
    {-0x1.72d0837efff96p-1, -0x1.0d4ef0f1d915cp-55}, // 223
    {-0x1.6a09e667f3bcdp-1, 0x1.bdd3413b26456p-55}, // 224
    {-0x1.610b7551d2cdfp-1, 0x1.251b352ff2a37p-56}, // 225
    {-0x1.57d69348ceca0p-1, 0x1.75720992bfbb2p-55}, // 226
    {-0x1.4e6cabbe3e5e9p-1, -0x1.3c293edceb327p-57}, // 227
    {-0x1.44cf325091dd6p-1, -0x1.8076a2cfdc6b3p-57}, // 228
    {-0x1.3affa292050b9p-1, -0x1.e3e25e3954964p-56}, // 229
    {-0x1.30ff7fce17035p-1, 0x1.efcc626f74a6fp-57}, // 230
    {-0x1.26d054cdd12dfp-1, 0x1.5da743ef3770cp-55}, // 231
    {-0x1.1c73b39ae68c8p-1, -0x1.b25dd267f6600p-55}, // 232
    {-0x1.11eb3541b4b23p-1, 0x1.ef23b69abe4f1p-55}, // 233
    {-0x1.073879922ffeep-1, 0x1.a5a014347406cp-55}, // 234
    {-0x1.f8ba4dbf89abap-2, 0x1.2ec1fc1b776b8p-60}, // 235
    {-0x1.e2b5d3806f63bp-2, -0x1.e0d891d3c6841p-58}, // 236
    {-0x1.cc66e9931c45ep-2, -0x1.6850e59c37f8fp-58}, // 237
    {-0x1.b5d1009e15cc0p-2, -0x1.5b362cb974183p-57}, // 238
    {-0x1.9ef7943a8ed8ap-2, -0x1.6da81290bdbabp-57}, // 239
    {-0x1.87de2a6aea963p-2, 0x1.72cedd3d5a610p-57}, // 240
    {-0x1.7088530fa459fp-2, 0x1.44b19e0864c5dp-56}, // 241
    {-0x1.58f9a75ab1fddp-2, 0x1.efdc0d58cf620p-62}, // 242
    {-0x1.4135c94176601p-2, -0x1.0c97c4afa2518p-56}, // 243
    {-0x1.294062ed59f06p-2, 0x1.5d28da2c4612dp-56}, // 244
    {-0x1.111d262b1f677p-2, -0x1.824c20ab7aa9ap-56}, // 245
    {-0x1.f19f97b215f1bp-3, 0x1.42deef11da2c4p-57}, // 246
    {-0x1.c0b826a7e4f63p-3, 0x1.af1439e521935p-62}, // 247
    {-0x1.8f8b83c69a60bp-3, 0x1.26d19b9ff8d82p-57}, // 248
    {-0x1.5e214448b3fc6p-3, -0x1.531ff779ddac6p-57}, // 249
    {-0x1.2c8106e8e613ap-3, -0x1.13000a89a11e0p-58}, // 250
    {-0x1.f564e56a9730ep-4, -0x1.a2704729ae56dp-59}, // 251
    {-0x1.917a6bc29b42cp-4, 0x1.e2718d26ed688p-60}, // 252
    {-0x1.2d52092ce19f6p-4, 0x1.9a088a8bf6b2cp-59}, // 253
    {-0x1.91f65f10dd814p-5, 0x1.912bd0d569a90p-61}, // 254
    {-0x1.92155f7a3667ep-6, 0x1.b1d63091a0130p-64}, // 255
};

// pi/128 in pieces: the first has 30 significant bits, so that k times it is exact for
// |k| < 2^23; the second and third are the next two doubles of the expansion.
constexpr double Step1 = 0x1.921fb54p-6;
constexpr double Step2 = 0x1.10b4611a62633p-36;
constexpr double Step3 = 0x1.45c06e0e68948p-92;
constexpr double StepsPerRadian = 0x1.45f306dc9c883p+5; // 128/pi
// Beyond this k leaves the exact range; the C library takes those arguments.
constexpr double ReductionLimit = 0x1p17;
// Below this sin x rounds to x and cos x to 1.
constexpr double Tiny = 0x1p-27;

// The sum before its last rounding is within 2^-64 of the exact value, relative (the largest
// error measured against a 200-bit evaluation; the truncated series contribute below 2^-66), so
// the result is the correctly rounded value but for arguments whose sine lies that close to a
// rounding boundary, and is never off by more than 0.501 ulp.

// x = k*pi/128 + r with |r| <= pi/256 (plus rounding), r = hi + lo.
struct Reduced
{
    unsigned j; // k mod 256
    double hi, lo;
};

// False when |x| is beyond the limit, infinite or NaN.
ZORVAN_FMA ZORVAN_INLINE bool reduce(double x, Reduced& out)
{
    if (!(std::fabs(x) <= ReductionLimit))
        return false;
    // Adding 1.5 * 2^52 rounds to an integer, whose low bits are then the mantissa's.
    double k = __builtin_fma(x, StepsPerRadian, 0x1.8p52);
    std::uint64_t bits;
    std::memcpy(&bits, &k, sizeof bits);
    k -= 0x1.8p52;
    // k*Step1 is exact and so is its difference with x (the two are within a factor of two);
    // k*Step2 is split exactly, the sum keeps its error, and only the last piece rounds.
    const double a = __builtin_fma(-k, Step1, x);
    const Double2 m = twoProduct(k, Step2);
    const Double2 s = twoSum(a, -m.hi);
    out.j = unsigned(bits) & 255u;
    out.hi = s.hi;
    out.lo = s.lo - __builtin_fma(k, Step3, m.lo);
    return true;
}

// sin(a + r) for a = j*pi/128 and the reduced r: S + C*r + S*(cos r - 1) + C*(sin r - r) with
// S, C the sine and cosine of a. S + C*r.hi is summed without error (|S| is the larger unless
// it is 0), the rest is small beside it, so the one rounding that matters is the last. The low
// word of r enters times the derivative C - S*r.hi.
ZORVAN_FMA ZORVAN_INLINE double sineOf(const Reduced& r, unsigned j)
{
    const Double2 S = sineTable[j & 255u];
    const Double2 C = sineTable[(j + 64u) & 255u];
    const double h = r.hi;
    const double z = h * h;
    const double z2 = z * z;
    // (sin r - r)/r^3 and (cos r - 1)/r^2 to the terms of r^7 and r^8.
    const double sinTail = __builtin_fma(z2, -1. / 5040., __builtin_fma(z, 1. / 120., -1. / 6.));
    const double cosTail = __builtin_fma(z2, __builtin_fma(z, 1. / 40320., -1. / 720.), __builtin_fma(z, 1. / 24., -0.5));
    const Double2 p = twoProduct(C.hi, h);
    const Double2 s = fastTwoSum(S.hi, p.hi);
    // The terms are grouped by when they are ready: the low words first, the two tails last.
    const double sinPart = (C.hi * (h * z)) * sinTail;
    const double cosPart = (S.hi * z) * cosTail;
    const double slope = __builtin_fma(-S.hi, h, C.hi);
    const double low = ((p.lo + __builtin_fma(C.lo, h, S.lo)) + s.lo) + slope * r.lo;
    return s.hi + (low + (sinPart + cosPart));
}

ZORVAN_FMA double kernelSin(double x)
{
    if (std::fabs(x) < Tiny)
        return x;
    Reduced r;
    return reduce(x, r) ? sineOf(r, r.j) : std::sin(x);
}

ZORVAN_FMA double kernelCos(double x)
{
    if (std::fabs(x) < Tiny)
        return 1.;
    Reduced r;
    return reduce(x, r) ? sineOf(r, r.j + 64u) : std::cos(x);
}

ZORVAN_FMA void kernelSinCos(double x, double* sine, double* cosine)
{
    Reduced r;
    if (std::fabs(x) < Tiny) {
        *sine = x;
        *cosine = 1.;
    } else if (reduce(x, r)) {
        *sine = sineOf(r, r.j);
        *cosine = sineOf(r, r.j + 64u);
    } else {
        *sine = std::sin(x);
        *cosine = std::cos(x);
    }
}

// The kernels over arrays: the lanes of a vector compute the scalar kernel's operations, with
// those outside the reduced range given a harmless argument and finished one by one after.
#if defined(__GNUC__) && defined(__x86_64__)
#define ZORVAN_BLOCKS 1
#define ZORVAN_VECTOR __attribute__((target("avx2,fma")))

// Four lanes of reduce and sineOf, operation for operation (the negated products are the same
// fused operations as those of negated factors).
struct Reduced4
{
    __m256i j;
    __m256d hi, lo;
};

ZORVAN_VECTOR ZORVAN_INLINE Reduced4 reduce4(__m256d x)
{
    const __m256d shift = _mm256_set1_pd(0x1.8p52);
    __m256d k = _mm256_fmadd_pd(x, _mm256_set1_pd(StepsPerRadian), shift);
    const __m256i bits = _mm256_castpd_si256(k);
    k = _mm256_sub_pd(k, shift);
    const __m256d a = _mm256_fnmadd_pd(k, _mm256_set1_pd(Step1), x);
    const __m256d mhi = _mm256_mul_pd(k, _mm256_set1_pd(Step2));
    const __m256d mlo = _mm256_fmsub_pd(k, _mm256_set1_pd(Step2), mhi);
    const __m256d nm = _mm256_xor_pd(mhi, _mm256_set1_pd(-0.));
    const __m256d shi = _mm256_add_pd(a, nm);
    const __m256d bb = _mm256_sub_pd(shi, a);
    const __m256d slo = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(shi, bb)), _mm256_sub_pd(nm, bb));
    Reduced4 r;
    r.j = _mm256_and_si256(bits, _mm256_set1_epi64x(255));
    r.hi = shi;
    r.lo = _mm256_sub_pd(slo, _mm256_fmadd_pd(k, _mm256_set1_pd(Step3), mlo));
    return r;
}

// The table entries of four lanes, as their high and low words. Each lane's entry is one
// 16-byte load: two lanes share a register, and two unpacks sort the words.
ZORVAN_VECTOR ZORVAN_INLINE void entries4(const unsigned* j, __m256d& hi, __m256d& lo)
{
    const __m256d a = _mm256_loadu2_m128d(&sineTable[j[2]].hi, &sineTable[j[0]].hi);
    const __m256d b = _mm256_loadu2_m128d(&sineTable[j[3]].hi, &sineTable[j[1]].hi);
    hi = _mm256_unpacklo_pd(a, b);
    lo = _mm256_unpackhi_pd(a, b);
}

// The lanes' indexes j + offset mod 256, from the bits of the reduction.
ZORVAN_VECTOR ZORVAN_INLINE void indexes4(__m256i j, unsigned offset, unsigned out[4])
{
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), j);
    for (int l = 0; l < 4; ++l)
        out[l] = unsigned(lanes[l] + offset) & 255u;
}

ZORVAN_VECTOR ZORVAN_INLINE __m256d sineOf4(const Reduced4& r, __m256d Shi, __m256d Slo, __m256d Chi,
                                           __m256d Clo)
{
    const __m256d h = r.hi;
    const __m256d z = _mm256_mul_pd(h, h);
    const __m256d z2 = _mm256_mul_pd(z, z);
    const __m256d sinTail = _mm256_fmadd_pd(z2, _mm256_set1_pd(-1. / 5040.),
                                            _mm256_fmadd_pd(z, _mm256_set1_pd(1. / 120.), _mm256_set1_pd(-1. / 6.)));
    const __m256d cosTail = _mm256_fmadd_pd(
        z2, _mm256_fmadd_pd(z, _mm256_set1_pd(1. / 40320.), _mm256_set1_pd(-1. / 720.)),
        _mm256_fmadd_pd(z, _mm256_set1_pd(1. / 24.), _mm256_set1_pd(-0.5)));
    const __m256d phi = _mm256_mul_pd(Chi, h);
    const __m256d plo = _mm256_fmsub_pd(Chi, h, phi);
    const __m256d shi = _mm256_add_pd(Shi, phi);
    const __m256d slo = _mm256_sub_pd(phi, _mm256_sub_pd(shi, Shi));
    const __m256d sinPart = _mm256_mul_pd(_mm256_mul_pd(Chi, _mm256_mul_pd(h, z)), sinTail);
    const __m256d cosPart = _mm256_mul_pd(_mm256_mul_pd(Shi, z), cosTail);
    const __m256d slope = _mm256_fnmadd_pd(Shi, h, Chi);
    const __m256d low = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(plo, _mm256_fmadd_pd(Clo, h, Slo)), slo), _mm256_mul_pd(slope, r.lo));
    return _mm256_add_pd(shi, _mm256_add_pd(low, _mm256_add_pd(sinPart, cosPart)));
}

// The lanes outside the kernel's range (tiny, large, infinite or NaN) reduce 1 instead; the
// mask says which they are.
ZORVAN_VECTOR ZORVAN_INLINE __m256d inRange4(__m256d x, int* outside)
{
    const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.), x);
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(Tiny), _CMP_GE_OQ),
                                         _mm256_cmp_pd(a, _mm256_set1_pd(ReductionLimit), _CMP_LE_OQ));
    *outside = ~_mm256_movemask_pd(inside) & 15;
    return _mm256_blendv_pd(_mm256_set1_pd(1.), x, inside);
}

// Four values from x to out; x and out may be the same array.
template <bool Cosine>
ZORVAN_VECTOR ZORVAN_INLINE void one4(const double* x, double* out)
{
    int outside;
    const __m256d input = _mm256_loadu_pd(x);
    const __m256d v = inRange4(input, &outside);
    const Reduced4 r = reduce4(v);
    unsigned js[4], jc[4];
    indexes4(r.j, Cosine ? 64u : 0u, js);
    indexes4(r.j, Cosine ? 128u : 64u, jc);
    __m256d Shi, Slo, Chi, Clo;
    entries4(js, Shi, Slo);
    entries4(jc, Chi, Clo);
    alignas(32) double in[4];
    if (outside)
        _mm256_store_pd(in, input);
    _mm256_storeu_pd(out, sineOf4(r, Shi, Slo, Chi, Clo));
    for (int l = 0; outside && l < 4; ++l) {
        if (outside & (1 << l))
            out[l] = Cosine ? kernelCos(in[l]) : kernelSin(in[l]);
    }
}

ZORVAN_VECTOR ZORVAN_INLINE void sinCos4(const double* x, double* sine, double* cosine)
{
    int outside;
    const __m256d input = _mm256_loadu_pd(x);
    const __m256d v = inRange4(input, &outside);
    const Reduced4 r = reduce4(v);
    // The cosine is the sine of the entry 64 on: its S is the sine's C, and its C the sine's
    // S negated (the entries 128 apart are each other's negatives, but for the zeros of entries
    // 0 and 128, whose sign changes only terms that are zero beside the cosine's S of ±1).
    unsigned j0[4], j64[4];
    indexes4(r.j, 0u, j0);
    indexes4(r.j, 64u, j64);
    __m256d Shi, Slo, Chi, Clo;
    entries4(j0, Shi, Slo);
    entries4(j64, Chi, Clo);
    const __m256d sign = _mm256_set1_pd(-0.);
    const __m256d C2hi = _mm256_xor_pd(Shi, sign), C2lo = _mm256_xor_pd(Slo, sign);
    alignas(32) double in[4];
    if (outside)
        _mm256_store_pd(in, input);
    _mm256_storeu_pd(sine, sineOf4(r, Shi, Slo, Chi, Clo));
    _mm256_storeu_pd(cosine, sineOf4(r, Chi, Clo, C2hi, C2lo));
    for (int l = 0; outside && l < 4; ++l) {
        if (outside & (1 << l))
            kernelSinCos(in[l], sine + l, cosine + l);
    }
}

// The last one to three values go through the lanes too, beside harmless arguments.
template <bool Cosine>
ZORVAN_VECTOR void vectorOne(const double* x, double* out, int n)
{
    int k = 0;
    for (; k + 4 <= n; k += 4)
        one4<Cosine>(x + k, out + k);
    if (k < n) {
        double last[4] = { 1., 1., 1., 1. };
        std::memcpy(last, x + k, size_t(n - k) * sizeof(double));
        one4<Cosine>(last, last);
        std::memcpy(out + k, last, size_t(n - k) * sizeof(double));
    }
}

ZORVAN_VECTOR void vectorSin(const double* x, double* out, int n)
{
    vectorOne<false>(x, out, n);
}

ZORVAN_VECTOR void vectorCos(const double* x, double* out, int n)
{
    vectorOne<true>(x, out, n);
}

ZORVAN_VECTOR void vectorSinCos(const double* x, double* sine, double* cosine, int n)
{
    int k = 0;
    for (; k + 4 <= n; k += 4)
        sinCos4(x + k, sine + k, cosine + k);
    if (k < n) {
        double last[4] = { 1., 1., 1., 1. }, s[4], c[4];
        std::memcpy(last, x + k, size_t(n - k) * sizeof(double));
        sinCos4(last, s, c);
        std::memcpy(sine + k, s, size_t(n - k) * sizeof(double));
        std::memcpy(cosine + k, c, size_t(n - k) * sizeof(double));
    }
}
#endif

bool hasFma()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
#else
    return true;
#endif
}

#endif // ZORVAN_KERNELS

template <double (*f)(double)>
void scalarBlock(const double* x, double* out, int n)
{
    for (int k = 0; k < n; ++k)
        out[k] = f(x[k]);
}

template <void (*f)(double, double*, double*)>
void scalarSinCosBlock(const double* x, double* sine, double* cosine, int n)
{
    for (int k = 0; k < n; ++k)
        f(x[k], sine + k, cosine + k);
}

Trigonometry choose()
{
#if defined(ZORVAN_KERNELS)
    if (hasFma()) {
#if defined(ZORVAN_BLOCKS)
        if (__builtin_cpu_supports("avx2"))
            return {kernelSin, kernelCos, kernelSinCos, vectorSin, vectorCos, vectorSinCos};
#endif
        return {kernelSin, kernelCos, kernelSinCos, scalarBlock<kernelSin>, scalarBlock<kernelCos>,
                scalarSinCosBlock<kernelSinCos>};
    }
#endif
    return {librarySin, libraryCos, librarySinCos, scalarBlock<librarySin>, scalarBlock<libraryCos>,
            scalarSinCosBlock<librarySinCos>};
}

} // namespace

const Trigonometry& trigonometry()
{
    static const Trigonometry chosen = choose();
    return chosen;
}

} // namespace Eval
} // namespace Zorvan
