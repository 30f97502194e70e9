// SPDX-License-Identifier: MIT
#ifndef FRONTEND_FORMULAS_H
#define FRONTEND_FORMULAS_H

#include <QStringList>

// Formulas that every part of the front end must read, print and write: the plot formulas our
// callers use, the examples of the language description and the corners of the grammar.
inline QStringList frontendFormulas()
{
    // Several entries differ only in grouping, so a writer that drops or adds parentheses changes
    // their value. 2^3^2 groups from the right and is 512, while (2^3)^2 is 64; with 8, 4 and 2,
    // a/(b/c) is 4 but a/b/c is 1. Others turn on where a token ends: 1!=2 is a comparison, (1!)=2
    // has a factorial, and 1e+2 and 6.02E23 are single numbers beside 2e. Keep such neighbours
    // together when editing. The Greek letters need the source to be read as UTF-8. The list is
    // built anew at each call, so callers may change their copy.
    return {
        QStringLiteral("x*x+y"), QStringLiteral("x+y*sin(x)"), QStringLiteral("x*y"),
        QStringLiteral("x+z"), QStringLiteral("y+z"), QStringLiteral("x^3-y^2+2"),
        QStringLiteral("y^2*(y^2-10)-x^2*(x^2-9)"), QStringLiteral("y"), QStringLiteral("y*y"),
        QStringLiteral("y+4"), QStringLiteral("x"), QStringLiteral("x*x"), QStringLiteral("x+4"),
        QStringLiteral("r+p=0"), QStringLiteral("q->3*sin(q/0.142)"), QStringLiteral("q->q+3"),
        QStringLiteral("t->vector {t,t**2}"), QStringLiteral("t->vector {t,t**2,t}"),
        QStringLiteral("x^2+y^2+z^2-16"),
        QStringLiteral("sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)"), QStringLiteral("1/x"),
        QStringLiteral("floor(x)"),
        QStringLiteral("f := x -> x^2"), QStringLiteral("(x, y) -> x^2+y"), QStringLiteral("2^3^2"),
        QStringLiteral("-x^2"), QStringLiteral("2^-1"), QStringLiteral("1/2x"), QStringLiteral("2^2x"),
        QStringLiteral("2x+3(x+1)-2sin(x)*(x+1)(x-1)"), QStringLiteral("1!=2"), QStringLiteral("(1!)=2"),
        QStringLiteral("2e"), QStringLiteral("1."), QStringLiteral("1e+2-1e-2*2e3/6.02E23+.5"),
        QStringLiteral("θ*φ+π"), QStringLiteral("root(-8, 3)+mod(7, 2)-min(1, 2, 3)*max(4, 5)"),
        QStringLiteral("piecewise { x<0 ? -x, x=0 ? 0, ? x }"), QStringLiteral("sum(k^2 : k=1..10)"),
        QStringLiteral("product(k : k=1..n)"), QStringLiteral("diff(x^2 : x)"), QStringLiteral("n!+factorial(n)"),
        QStringLiteral("arcsin(x)+arccos(x)+arctan(x)+ln(x)+log(x)+exp(x)+sqrt(x)"),
        QStringLiteral("a and not b or c xor true"), QStringLiteral("x<=1 and x>=-1 or x!=2"),
        QStringLiteral("inf+nan*e"), QStringLiteral("(a+b)+c"), QStringLiteral("(a*b)*c"),
        QStringLiteral("a-(b-c)"), QStringLiteral("a/(b/c)"), QStringLiteral("(2^3)^2"),
        QStringLiteral("(-2)^2"), QStringLiteral("-(-x)"), QStringLiteral("--3"), QStringLiteral("x--3"), QStringLiteral("(x+1)!"),
        QStringLiteral("f(x, y->y+1)"), QStringLiteral("x->y->x+y"),
    };
}

#endif
