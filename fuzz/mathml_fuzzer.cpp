// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the MathML reader, whatever they start with: malformed XML, entity
// declarations, deep and wide documents. What reads must be written as MathML that reads back
// to the same tree, and must print as text (which need not parse: MathML may nest deeper than
// the text allows).
#include <Zorvan/expression.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const Zorvan::Expression e(text, true);
    if (!e.isCorrect()) {
        if (e.error().isEmpty())
            abort(); // refused without a word
        return 0;
    }
    const Zorvan::Expression again(e.toMathML(), true);
    if (!again.isCorrect() || !(again == e))
        abort();
    if (e.toString().isEmpty())
        abort();
    return 0;
}
