#include <analyzer.h>
#include <expression.h>

#include <cstdio>

int main()
{
    Zorvan::Analyzer analyzer;
    analyzer.setExpression(Zorvan::Expression(QStringLiteral("2^3^2")));
    const double value = analyzer.calculate().toReal().value();
    std::printf("%g\n", value);
    return value == 512. ? 0 : 1;
}
