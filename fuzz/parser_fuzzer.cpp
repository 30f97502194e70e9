// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the formula and MathML readers, then to the simplifier and the
// derivative. Whatever parses must write MathML that reads back to the same formula (the same
// text; a number that overflowed to infinity comes back as the constant inf); a formula read
// from text must also print as text that parses again to the same tree. The simplified formula
// and the derivative (or a message saying why there is none) must print as text that parses
// again. (MathML may nest deeper than the text parser allows, so its printed text is not
// required to parse.)
#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

// Printed text must read back. Long results (a derivative may print far longer than its
// formula) are left out, so that one input stays well within the run's time limit.
void checkReadsBack(const Zorvan::Expression& e)
{
    const QString printed = e.toString();
    if (printed.size() > 100000)
        return;
    const Zorvan::Expression again(printed);
    if (!again.isCorrect() || again.toString() != printed)
        abort();
}

void checkSymbolic(const Zorvan::Expression& e)
{
    Zorvan::Analyzer analyzer;
    analyzer.setExpression(e);
    if (!analyzer.isCorrect())
        return;
    const Zorvan::Expression function = analyzer.dependenciesToLambda();

    Zorvan::Analyzer simplifier(analyzer.variables());
    simplifier.setExpression(function);
    simplifier.simplify();
    if (simplifier.isCorrect())
        checkReadsBack(simplifier.expression());

    // A derivative may be quadratic in its formula (a product's rule): long inputs are left
    // out, so that one input stays well within the run's time limit under the sanitizers.
    if (e.toString().size() > 500)
        return;
    Zorvan::Analyzer deriver(analyzer.variables());
    deriver.setExpression(function);
    const QStringList parameters = function.bvarList();
    const Zorvan::Expression derivative = deriver.derivative(parameters.value(0, QStringLiteral("x")));
    if (derivative.isCorrect())
        checkReadsBack(derivative);
    else if (deriver.errors().isEmpty())
        abort(); // a derivative refused without a word
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const bool mathml = Zorvan::Expression::isMathML(text);
    const Zorvan::Expression e(text, mathml);
    if (!e.isCorrect())
        return 0;
    const Zorvan::Expression fromMathML(e.toMathML(), true);
    if (!fromMathML.isCorrect() || fromMathML.toString() != e.toString())
        abort();
    if (!mathml) {
        checkReadsBack(e);
        Zorvan::Expression::isCompleteExpression(text, false);
    }
    checkSymbolic(e);
    return 0;
}
