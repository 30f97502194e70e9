// SPDX-License-Identifier: MIT
// The geometry command's number writer against the C library's %.17g, value by value.

#include "numbertext.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

namespace {

double fromBits(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The value and the doubles up to `steps` below and above it.
void addNeighbours(QVector<double>* values, double value, int steps)
{
    double below = value, above = value;
    for (int n = 0; n <= steps; ++n) {
        values->append(below);
        values->append(above);
        below = std::nextafter(below, 0.);
        above = std::nextafter(above, HUGE_VAL);
    }
}

} // namespace

class TestNumberText : public QObject
{
    Q_OBJECT
private slots:
    void matchesPrintf_data();
    void matchesPrintf();
};

void TestNumberText::matchesPrintf_data()
{
    QTest::addColumn<QVector<double>>("values");
    std::mt19937_64 random(20240611);

    QVector<double> values;
    while (values.size() < 300000) {
        const double value = fromBits(random());
        if (std::isfinite(value))
            values.append(value);
    }
    QTest::newRow("random bit patterns") << values;

    values.clear();
    for (int n = 0; n < 50000; ++n)
        values.append(fromBits(random() >> (12 + random() % 52)));
    addNeighbours(&values, DBL_TRUE_MIN, 20);
    addNeighbours(&values, DBL_MIN, 20);
    QTest::newRow("subnormals") << values;

    // Where the exponent of the text changes, and where the plain form gives way to the exponent.
    values.clear();
    for (int exponent = -323; exponent <= 308; ++exponent)
        addNeighbours(&values, std::strtod(QByteArray("1e" + QByteArray::number(exponent)).constData(), nullptr), 20);
    QTest::newRow("powers of ten") << values;

    values.clear();
    for (int exponent = -1074; exponent <= 1023; ++exponent)
        addNeighbours(&values, std::ldexp(1., exponent), 2);
    QTest::newRow("powers of two") << values;

    // m * 2^-q with m odd has q digits after the point; where m * 5^q has 18 digits, the 18th is
    // a 5 that ends it: a tie between two 17-digit texts, which goes to the even one.
    values.clear();
    for (int q = 2; q <= 25; ++q) {
        const double low = std::ceil(1e17 / std::pow(5., q)), high = std::min(1e18 / std::pow(5., q), 0x1p53);
        std::uniform_real_distribution<double> mantissa(low, high);
        for (int n = 0; n < 2000; ++n) {
            const double value = std::ldexp(double(quint64(mantissa(random)) | 1), -q);
            values << value << std::nextafter(value, 0.) << std::nextafter(value, HUGE_VAL);
        }
    }
    QTest::newRow("ties at the eighteenth digit") << values;

    values = {0., DBL_MAX, DBL_MIN, DBL_TRUE_MIN, DBL_EPSILON, 1., 0.1, 1. / 3, 0x1p53, 0x1p53 + 2,
              1e15 + 0.25, 1e15 + 0.75, 123456789012345678., 9007199254740993., 0.5, 2.5e-5};
    QTest::newRow("familiar values") << values;

    values.clear();
    for (int n = 0; n < 50000; ++n)
        values.append(double(random() >> (random() % 64)));
    QTest::newRow("whole numbers") << values;

    // The sampler's abscissas, and the function values at them.
    values.clear();
    for (int n = 0; n < 100000; ++n) {
        const double x = -10 + n * (20. / 100000);
        values << x << std::sin(x) << x * 1e-7 << std::exp(x * 30);
    }
    QTest::newRow("sampled curve") << values;
}

// Same text for the value and its negative, and nothing written past the room the writer asks for.
void TestNumberText::matchesPrintf()
{
    QFETCH(QVector<double>, values);
    const char guard = '\x7f';
    for (const double magnitude : values) {
        for (const double value : {magnitude, -magnitude}) {
            char text[SeventeenDigitsMaximum + 8];
            std::memset(text, guard, sizeof(text));
            const char* end = writeSeventeenDigits(text, value);
            char expected[64];
            std::snprintf(expected, sizeof(expected), "%.17g", value);
            const QByteArray written(text, int(end - text));
            if (written != expected) {
                quint64 bits;
                std::memcpy(&bits, &value, sizeof(bits));
                QFAIL(qPrintable(QStringLiteral("the double of bits %1 written as %2, not %3")
                                     .arg(bits, 16, 16, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(written), QString::fromLatin1(expected))));
            }
            for (int n = SeventeenDigitsMaximum; n < int(sizeof(text)); ++n)
                QCOMPARE(text[n], guard);
        }
    }
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
