// SPDX-License-Identifier: MIT
// Messages about a rejected formula: the engine's own words, the place in the formula they are
// about marked under it, and the known name a misspelt one was probably meant to be.
#include "commands.h"

#include <ZorvanPlot/plotsfactory.h>

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/variables.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Zorvan;

namespace {

// The edit distance of two words, a swap of neighbours counting as one edit; stops counting at
// two, which is all the caller needs to know.
int editDistance(const QString& a, const QString& b)
{
    if (std::abs(a.size() - b.size()) > 1)
        return 2;
    const int n = a.size(), m = b.size();
    QVector<QVector<int>> d(n + 1, QVector<int>(m + 1));
    for (int i = 0; i <= n; ++i)
        d[i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return std::min(d[n][m], 2);
}

// The names the formula language knows: functions, constants and keywords, aliases included.
QStringList knownNames()
{
    QStringList names;
    for (const Language::Function& f : Language::functions()) {
        names << QString::fromUtf8(f.name);
        if (f.alias)
            names << QString::fromUtf8(f.alias);
    }
    for (const Language::Constant& c : Language::constants()) {
        names << QString::fromUtf8(c.name);
        if (c.alias)
            names << QString::fromUtf8(c.alias);
    }
    for (const Language::Keyword& k : Language::keywords())
        names << QString::fromUtf8(k.word);
    return names;
}

struct Word
{
    QString text;
    int position;
};

QVector<Word> wordsOf(const QString& formula)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}_][\\p{L}\\p{N}_]*"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QVector<Word> words;
    auto it = word.globalMatch(formula);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        words.append({match.captured(), int(match.capturedStart())});
    }
    return words;
}

// The line under the formula marking [position, position + length): a caret at the start, a
// tilde under each further character; columns count code points, as the messages do.
// The formula is shown as visibleText() writes it, so the marks count its escapes.
QString caretLine(const QString& formula, int position, int length)
{
    const int start = visibleText(formula.left(position)).toUcs4().size();
    const int width = std::max(1, int(visibleText(formula.mid(position, std::max(0, length))).toUcs4().size()));
    return QString(start, QLatin1Char(' ')) + QLatin1Char('^') + QString(width - 1, QLatin1Char('~'));
}

} // namespace

QString suggestionFor(const QString& name, const QStringList& extraNames)
{
    if (name.size() < 2)
        return QString();
    QStringList candidates = knownNames() + extraNames;
    if (candidates.contains(name))
        return QString();
    for (const QString& candidate : qAsConst(candidates)) {
        if (candidate.size() >= 2 && editDistance(name, candidate) == 1)
            return candidate;
    }
    return QString();
}

QStringList formulaDiagnosis(const QString& formula, const QStringList& errors,
                             const QSharedPointer<Variables>& variables)
{
    const bool mathml = Expression::isMathML(formula);
    Diagnostics diagnostics;
    const Expression expression(formula, mathml);
    if (!expression.isCorrect()) {
        diagnostics = expression.diagnostics();
    } else {
        Analyzer analyzer(variables ? variables : QSharedPointer<Variables>::create());
        analyzer.setExpression(expression);
        if (!analyzer.isCorrect())
            diagnostics = analyzer.diagnostics();
    }
    if (diagnostics.isEmpty()) {
        for (const QString& error : errors)
            diagnostics.append(Diagnostic(error));
    }

    QStringList lines;
    QStringList messages;
    for (const Diagnostic& d : qAsConst(diagnostics)) {
        const QString column = QCoreApplication::tr("column %1").arg(d.column());
        messages << (d.hasPosition() && !d.message.contains(column)
                         ? QStringLiteral("%1 (%2)").arg(d.message, column) : d.message);
    }
    if (messages.isEmpty())
        messages << QCoreApplication::tr("the formula was rejected");
    lines << messages.join(QStringLiteral("; "));
    // The places only make sense under a formula of one line of plain text.
    if (mathml || formula.contains(QLatin1Char('\n')))
        return lines;

    // A name that the messages quote, or that the formula uses as nothing known, and that is one
    // edit away from a known name, is the likely mistake.
    QStringList extraNames;
    if (variables)
        extraNames = variables->names();
    const QString all = messages.join(QLatin1Char('\n'));
    QString suggestion;
    Word misspelt{QString(), -1};
    for (const Word& word : wordsOf(formula)) {
        const QString known = suggestionFor(word.text, extraNames);
        if (known.isEmpty())
            continue;
        if (misspelt.position < 0 || all.contains(QLatin1Char('\'') + word.text)) {
            misspelt = word;
            suggestion = known;
        }
    }

    QStringList marks;
    for (const Diagnostic& d : qAsConst(diagnostics)) {
        if (d.hasPosition() && d.position <= formula.size())
            marks << caretLine(formula, d.position, d.length);
    }
    if (marks.isEmpty() && misspelt.position >= 0)
        marks << caretLine(formula, misspelt.position, misspelt.text.size());
    if (!marks.isEmpty()) {
        lines << QStringLiteral("  ") + visibleText(formula);
        marks.removeDuplicates();
        for (const QString& mark : qAsConst(marks))
            lines << QStringLiteral("  ") + mark;
    }
    if (!suggestion.isEmpty())
        lines << QCoreApplication::tr("Did you mean '%1'?").arg(suggestion);
    return lines;
}

namespace {

// The argument names of the plot types of `dimension`.
QStringList plotArguments(Dimension dimension)
{
    const PlotsFactory* factory = PlotsFactory::self();
    QStringList names;
    for (const QString& id : factory->plotTypes()) {
        if (factory->plotTypeDimension(id) == dimension)
            names += factory->plotTypeArguments(id);
    }
    names.removeDuplicates();
    // The Cartesian coordinates first, then the parameters and the polar ones.
    const QString order = QStringLiteral("xyztuvqrp");
    std::sort(names.begin(), names.end(), [&order](const QString& a, const QString& b) {
        const int i = order.indexOf(a), j = order.indexOf(b);
        if ((i < 0) != (j < 0))
            return i >= 0;
        return i >= 0 ? i < j : a < b;
    });
    return names;
}

// A line under `formula` marking every occurrence of the words `names`.
QString marksUnder(const QString& formula, const QStringList& names)
{
    QString line;
    for (const Word& word : wordsOf(formula)) {
        if (!names.contains(word.text))
            continue;
        const QString mark = caretLine(formula, word.position, word.text.size());
        line += mark.mid(line.size());
    }
    return line;
}

QString quoted(const QStringList& names)
{
    QStringList result;
    for (const QString& name : names)
        result << QLatin1Char('\'') + name + QLatin1Char('\'');
    return result.join(QStringLiteral(", "));
}

} // namespace

QStringList plotDiagnosis(const QString& formula, int space, const QStringList& modelErrors,
                          const QSharedPointer<Variables>& variables)
{
    const Dimension dimension = Dimension(space);
    const bool mathml = Expression::isMathML(formula);
    const Expression expression(formula, mathml);
    QStringList reasons = modelErrors;
    if (reasons.isEmpty())
        reasons = PlotsFactory::self()->requestPlot(expression, dimension, variables).errors();
    // Where the engine takes the formula but no plot type does, its free names tell why.
    if (!expression.isCorrect() || mathml || formula.contains(QLatin1Char('\n')))
        return formulaDiagnosis(formula, reasons, variables);
    Expression body = expression.isDeclaration() ? expression.declarationValue() : expression;
    const bool equation = body.isEquation();
    if (equation)
        body = body.equationToFunction();
    Analyzer analyzer(variables ? variables : QSharedPointer<Variables>::create());
    analyzer.setExpression(body);
    if (!analyzer.isCorrect())
        return formulaDiagnosis(formula, reasons, variables);
    const QStringList names = analyzer.dependenciesToLambda().bvarList();
    const QStringList own = plotArguments(dimension);
    const QStringList other = plotArguments(dimension == Space2D ? Space3D : Space2D);
    QStringList unknown;
    for (const QString& name : names) {
        if (!own.contains(name))
            unknown << name;
    }
    const QString trimmed = formula.trimmed();
    if (names.isEmpty() && !equation) {
        const QString axis = dimension == Space2D ? QStringLiteral("y") : QStringLiteral("z");
        return {QCoreApplication::tr("'%1' is a constant, not a function: to draw it, write '%2=%1'")
                    .arg(trimmed, axis)};
    }
    if (unknown.isEmpty())
        return formulaDiagnosis(formula, reasons, variables);
    const bool inSpace = dimension == Space2D
        && std::all_of(unknown.begin(), unknown.end(), [&](const QString& n) { return other.contains(n); });
    QStringList lines;
    if (inSpace)
        lines << QCoreApplication::tr("'%1' is a formula in space (it uses %2): draw it with --3d")
                     .arg(trimmed, quoted(unknown));
    else if (!modelErrors.isEmpty())
        lines << modelErrors.join(QStringLiteral("; "));
    else
        lines << QCoreApplication::tr("%1 unknown: plots in %2 take the variables %3")
                     .arg(unknown.size() == 1 ? QCoreApplication::tr("the name %1 is").arg(quoted(unknown))
                                              : QCoreApplication::tr("the names %1 are").arg(quoted(unknown)),
                          dimension == Space2D ? QCoreApplication::tr("the plane") : QCoreApplication::tr("space"),
                          quoted(own));
    lines << QStringLiteral("  ") + formula << QStringLiteral("  ") + marksUnder(formula, unknown);
    for (const QString& name : qAsConst(unknown)) {
        const QString known = suggestionFor(name, variables ? variables->names() : QStringList());
        if (!known.isEmpty())
            lines << QCoreApplication::tr("Did you mean '%1'?").arg(known);
    }
    return lines;
}
