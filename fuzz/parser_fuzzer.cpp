// Feeds arbitrary bytes to the formula and MathML readers. Whatever parses must write MathML that
// reads back to the same formula (the same text; a number that overflowed to
// infinity comes back as the constant inf); a formula read from text must also print as text that parses
// again to the same tree. (MathML may nest deeper than the text parser allows, so its printed
// text is not required to parse.)
#include <Zorvan/expression.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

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
    if (mathml)
        return 0;
    const QString printed = e.toString();
    const Zorvan::Expression again(printed);
    if (!again.isCorrect() || again.toString() != printed)
        abort();
    Zorvan::Expression::isCompleteExpression(text, false);
    return 0;
}
