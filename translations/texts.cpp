// SPDX-License-Identifier: MIT
// Writes, as a source the catalogue extractor reads, the translatable texts that live outside
// the code's string literals: the descriptions of the formula language's table (macros the
// extractor cannot expand) and the descriptions of the gallery's examples (the first comment of
// each formula in the "*.plots" files, as the dictionary model shows it).
//
// texts-for-translation OUTPUT FILE.plots ...

#include "languagetable.h"

#include <Zorvan/expression.h>
#include <Zorvan/expressionstream.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QByteArray quoted(const QByteArray& text)
{
    QByteArray out = "\"";
    for (const char c : text) {
        // Quotes and backslashes get a backslash in front, and a newline becomes the two
        // characters \n, because a C string literal cannot hold them bare. For example, the three
        // characters a"b come out as "a\"b", outer quotes included.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + '"';
}

QByteArray entry(const char* context, const QByteArray& text)
{
    return "QT_TRANSLATE_NOOP(" + quoted(context) + ", " + quoted(text) + ")\n";
}

// Each of these four macros keeps only the description column of a table row and ends in a plus
// sign, so that the rows of a list expand into one long sum without separators.
#define ZORVAN_KEYWORD(a, b, c, d, description, example) entry("Zorvan::Language", description) +
#define ZORVAN_DESCRIPTION_7(a, b, c, d, e, f, description) entry("Zorvan::Language", description) +
#define ZORVAN_OPERATOR(a, b, c, d, e, f, g, h, i, j, k, l, description, example) \
    entry("Zorvan::Language", description) +
#define ZORVAN_FUNCTION(a, b, c, d, e, f, g, h, i, j, description, example) entry("Zorvan::Language", description) +

QByteArray languageTexts()
{
    // The empty QByteArray at the end is the right operand of the last row's plus sign; without it
    // the expression would not compile.
    return ZORVAN_CONSTANTS(ZORVAN_DESCRIPTION_7) ZORVAN_OPERATORS(ZORVAN_OPERATOR)
        ZORVAN_FUNCTIONS(ZORVAN_FUNCTION) ZORVAN_KEYWORDS(ZORVAN_KEYWORD) QByteArray();
}

// Appends to what `out` already holds. A formula that is incorrect or has no comment is passed
// over silently; the result is false only when the file cannot be opened.
bool galleryTexts(const QString& path, QByteArray* out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    Zorvan::ExpressionStream stream(&in);
    *out += "// " + QFileInfo(path).fileName().toUtf8() + "\n";
    while (!stream.atEnd()) {
        const Zorvan::Expression formula = stream.next();
        const QStringList comments = formula.comments();
        if (formula.isCorrect() && !comments.isEmpty())
            *out += entry("dictionary", comments.first().trimmed().toUtf8());
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fputs("usage: texts-for-translation OUTPUT [FILE.plots ...]\n", stderr);
        return 2;
    }
    QByteArray text = "// Written by texts-for-translation for the catalogue extractor; not compiled.\n"
                      "// The formula language\n"
                      + languageTexts();
    QStringList files = args.mid(2);
    // Sorting makes the output independent of the order in which the files were given.
    files.sort();
    for (const QString& path : qAsConst(files)) {
        // A gallery file that cannot be read ends the run before OUTPUT is opened, so an earlier
        // result stays as it was.
        if (!galleryTexts(path, &text))
            return 1;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed or
    // short write does not leave a half-written catalogue source.
    QSaveFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
