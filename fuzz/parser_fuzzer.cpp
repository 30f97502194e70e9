// Feeds arbitrary bytes to the formula and MathML readers. Whatever parses must print as text
// that parses again to the same tree, and its MathML must read back to the same tree.
#include "expression.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const Zorvan::Expression e(text, Zorvan::Expression::isMathML(text));
    if (!e.isCorrect())
        return 0;
    const QString printed = e.toString();
    const Zorvan::Expression again(printed);
    if (!again.isCorrect() || again.toString() != printed)
        abort();
    const Zorvan::Expression fromMathML(e.toMathML(), true);
    if (!fromMathML.isCorrect() || fromMathML.toString() != printed)
        abort();
    Zorvan::Expression::isCompleteExpression(text, false);
    return 0;
}
