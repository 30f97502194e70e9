// SPDX-License-Identifier: MIT
#include "operatorsmodel.h"

#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/variables.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace Zorvan {

namespace {

// The UTF-16 units of the name character that ends just before `pos` (a letter beyond the
// Basic Multilingual Plane takes two), 0 when none ends there.
int namePartBefore(const QString& text, int pos)
{
    if (pos <= 0)
        return 0;
    const QChar c = text.at(pos - 1);
    if (c.isLowSurrogate() && pos >= 2 && text.at(pos - 2).isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text.at(pos - 2), c)) ? 2 : 0;
    return c.isLetterOrNumber() || c == QLatin1Char('_') ? 1 : 0;
}

QString marked(const QString& text, bool mark)
{
    const QString escaped = text.toHtmlEscaped();
    return mark ? QStringLiteral("<b>%1</b>").arg(escaped) : escaped;
}

} // namespace

struct OperatorsModel::Entry
{
    Entry(Kind k, const QString& n, const QString& text, const QStringList& p = {},
          const QString& b = {}, const QString& x = {})
        : kind(k), name(n), description(text), parameters(p), bounds(b), example(x) {}
    Kind kind;
    QString name;
    QString description;
    QStringList parameters; // a variadic function ends with "..."
    QString bounds;         // sum, product, diff: what follows the ':'
    QString example;
    QString before;         // the text up to the parameters, when not "name("
    QString after;          // the text after them, when not ")"
    int parameterCount = 0; // user functions
};

class OperatorsModelPrivate
{
public:
    QVector<OperatorsModel::Entry> entries;
    QHash<QString, int> builtins; // name -> row, language entries only
    QSharedPointer<Variables> variables;
};

namespace {

QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QStringList splitParameters(const QString& list)
{
    QStringList params = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& p : params)
        p = p.trimmed();
    return params;
}

} // namespace

// The entries of the engine's language table, in the order the catalogue shows them:
// functions, keywords, operators, constants; another name of an entry gets a row of its own.
QVector<OperatorsModel::Entry> OperatorsModel::languageEntries()
{
    QVector<Entry> entries;
    for (const Language::Function& f : Language::functions()) {
        Entry e{FunctionKind, utf8(f.name), Language::description(f.description),
                splitParameters(utf8(f.parameters)), {}, utf8(f.example)};
        entries.append(e);
        if (f.alias) {
            e.name = utf8(f.alias);
            entries.append(e);
        }
    }
    // A keyword's syntax is its word, an opening bracket, the parameters, the bounds after
    // " : " and the closing bracket: "sum(body : k=a..b)", "vector {a, b, ...}".
    for (const Language::Keyword& k : Language::keywords()) {
        const QString syntax = utf8(k.syntax);
        Entry e{KeywordKind, utf8(k.word), Language::description(k.description), {}, {}, utf8(k.example)};
        const int open = syntax.indexOf(QRegularExpression(QStringLiteral("[({]\\s*")));
        const int close = syntax.lastIndexOf(QRegularExpression(QStringLiteral("\\s*[)}]")));
        if (open >= 0 && close > open) {
            int inner = open + 1;
            while (inner < close && syntax.at(inner).isSpace())
                ++inner;
            int after = close;
            while (after > inner && syntax.at(after - 1).isSpace())
                --after;
            e.before = syntax.left(inner);
            e.after = syntax.mid(after);
            QString params = syntax.mid(inner, after - inner);
            const int colon = params.indexOf(QStringLiteral(" : "));
            if (colon >= 0) {
                e.bounds = params.mid(colon + 3).trimmed();
                params.truncate(colon);
            }
            e.parameters = splitParameters(params);
        }
        entries.append(e);
    }
    for (const Language::Operator& o : Language::operators()) {
        Entry e{OperatorKind, utf8(o.spelling), Language::description(o.description), {}, {}, utf8(o.example)};
        entries.append(e);
        if (o.alternative) {
            e.name = utf8(o.alternative);
            entries.append(e);
        }
    }
    for (const Language::Constant& c : Language::constants()) {
        Entry e{ConstantKind, utf8(c.name), Language::description(c.description), {}, {}, utf8(c.name)};
        entries.append(e);
        if (c.alias) {
            e.name = e.example = utf8(c.alias);
            entries.append(e);
        }
    }
    // What the lexer and the parser read beside the table's own spellings.
    static const struct { const char* name; const char* description; const char* example; } notations[] = {
        {"\xCE\xB8", QT_TRANSLATE_NOOP("Zorvan::Language", "The polar angle, as p and q: r=1+cos(\xCE\xB8) is a polar curve"), "r=1+cos(\xCE\xB8)"},
        {"theta", QT_TRANSLATE_NOOP("Zorvan::Language", "The polar angle, as p and q: r=1+cos(theta) is a polar curve"), "r=1+cos(theta)"},
        {"|x|", QT_TRANSLATE_NOOP("Zorvan::Language", "Absolute value, as abs(x); bars nest: ||x|-1|"), "||x|-1|"},
        {"\xC2\xB2", QT_TRANSLATE_NOOP("Zorvan::Language", "Power with superscript digits: x\xC2\xB2 is x^2, x\xE2\x81\xBB\xC2\xB9 is x^-1"), "x\xC2\xB2+x\xC2\xB3"},
        {"f(x)=", QT_TRANSLATE_NOOP("Zorvan::Language", "Function definition, as f := x->..."), "f(x)=x^2+1"},
        {"\xC2\xB7", QT_TRANSLATE_NOOP("Zorvan::Language", "Multiplication, as *"), "2\xC2\xB7x"},
        {"\xC3\x97", QT_TRANSLATE_NOOP("Zorvan::Language", "Multiplication, as *"), "2\xC3\x97x"},
        {"\xC3\xB7", QT_TRANSLATE_NOOP("Zorvan::Language", "Division, as /"), "x\xC3\xB7" "2"},
        {"\xE2\x88\x92", QT_TRANSLATE_NOOP("Zorvan::Language", "Subtraction and negation, as -"), "1\xE2\x88\x92x"},
    };
    for (const auto& n : notations)
        entries.append(Entry{NotationKind, utf8(n.name), Language::description(n.description), {}, {}, utf8(n.example)});
    return entries;
}

OperatorsModel::OperatorsModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(new OperatorsModelPrivate)
{
    updateInformation();
}

OperatorsModel::~OperatorsModel() = default;

QSharedPointer<Variables> OperatorsModel::variables() const
{
    return d->variables;
}

int OperatorsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->entries.size();
}

int OperatorsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OperatorsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Entry& e = d->entries.at(index.row());
    if (role == KindRole)
        return int(e.kind);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case NameColumn: return e.name;
    case DescriptionColumn: return e.description;
    case ParametersColumn: return e.parameters.isEmpty() && e.bounds.isEmpty() && e.parameterCount == 0
                ? QString() : signature(e, -1, false, false);
    case ExampleColumn: return e.example;
    default: return QVariant();
    }
}

QVariant OperatorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return QCoreApplication::translate("@title:column", "Name");
    case DescriptionColumn: return QCoreApplication::translate("@title:column", "Description");
    case ParametersColumn: return QCoreApplication::translate("@title:column", "Parameters");
    case ExampleColumn: return QCoreApplication::translate("@title:column", "Example");
    default: return QVariant();
    }
}

// Takes the store whose variables the catalogue lists after the language; updateInformation()
// shows them.
void OperatorsModel::setVariables(const QSharedPointer<Variables>& variables)
{
    d->variables = variables;
}

// Rebuilds the rows: the language's entries, then the store's variables by name.
void OperatorsModel::updateInformation()
{
    beginResetModel();
    d->entries = languageEntries();
    d->builtins.clear();
    for (int i = 0; i < d->entries.size(); ++i)
        d->builtins.insert(d->entries.at(i).name, i);
    if (d->variables) {
        QStringList names = d->variables->names();
        std::sort(names.begin(), names.end());
        for (const QString& name : names) {
            const Expression value = d->variables->valueExpression(name);
            Entry e{VariableKind, name, value.toString(), {}, {}, {}};
            if (value.isLambda())
                e.parameterCount = value.bvarList().size();
            d->entries.append(e);
        }
    }
    endResetModel();
}

// The row of a built-in function, keyword, operator or constant; invalid for any other name.
QModelIndex OperatorsModel::indexForOperatorName(const QString& name) const
{
    const auto it = d->builtins.constFind(name);
    return it == d->builtins.constEnd() ? QModelIndex() : index(*it, NameColumn);
}

// The help for a call of the row's function with argument `param` being typed (in the bounds
// when `inbounds`): its signature with that argument in bold. Rows that are not called give
// their description; variables that are not functions give an empty text.
QString OperatorsModel::parameterHelp(const QModelIndex& index, int param, bool inbounds) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QString();
    const Entry& e = d->entries.at(index.row());
    if (e.kind == VariableKind) {
        if (!d->variables || !d->variables->valueExpression(e.name).isLambda())
            return QString();
        return standardFunctionCallHelp(e.name, param, e.parameterCount, inbounds, false);
    }
    if (e.parameters.isEmpty() && e.bounds.isEmpty())
        return e.description.toHtmlEscaped();
    return signature(e, param, inbounds, true) + QStringLiteral("<br/>") + e.description.toHtmlEscaped();
}

QString OperatorsModel::signature(const Entry& e, int param, bool inbounds, bool mark)
{
    QStringList params = e.parameters;
    for (int i = params.size(); i < e.parameterCount; ++i)
        params.append(QStringLiteral("par%1").arg(i + 1));
    const bool variadic = !params.isEmpty() && params.last() == QLatin1String("...");
    int current = inbounds ? -1 : param;
    if (variadic && current >= params.size() - 1)
        current = params.size() - 1;
    QStringList parts;
    for (int i = 0; i < params.size(); ++i)
        parts.append(marked(params.at(i), mark && i == current));
    const QString before = e.before.isEmpty() ? e.name + QLatin1Char('(') : e.before;
    const QString after = e.after.isEmpty() ? QStringLiteral(")") : e.after;
    QString text = before.toHtmlEscaped() + parts.join(QStringLiteral(", "));
    if (!e.bounds.isEmpty())
        text += QStringLiteral(" : ") + marked(e.bounds, mark && inbounds);
    return text + after.toHtmlEscaped();
}

// The help for a call of a user function of `paramcount` parameters, named par1, par2...,
// with argument `param` in bold; `isbounded` adds the bounds, marked when `inbounds`.
QString OperatorsModel::standardFunctionCallHelp(const QString& name, int param, int paramcount,
                                                 bool inbounds, bool isbounded)
{
    Entry e{VariableKind, name, {}, {}, isbounded ? QStringLiteral("k=a..b") : QString(), {}};
    e.parameterCount = paramcount;
    return signature(e, param, inbounds, true);
}

// The name fragment that ends at `pos`: letters, digits and '_' that start with a letter or
// '_' (so "2x" ends in "x"); empty when none ends there.
QString OperatorsModel::lastWord(int pos, const QString& text)
{
    pos = qBound(0, pos, text.size());
    int start = pos;
    while (const int units = namePartBefore(text, start))
        start -= units;
    while (start < pos && text.at(start).isDigit())
        ++start;
    return text.mid(start, pos - start);
}

} // namespace Zorvan
