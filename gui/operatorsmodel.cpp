#include "operatorsmodel.h"

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QCoreApplication>

#include <algorithm>

namespace Zorvan {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString marked(const QString& text, bool mark)
{
    const QString escaped = text.toHtmlEscaped();
    return mark ? QStringLiteral("<b>%1</b>").arg(escaped) : escaped;
}

} // namespace

// The language's entries, in the order the catalogue shows them.
QVector<OperatorsModel::Entry> OperatorsModel::languageEntries()
{
    struct Row { Kind kind; const char* name; const char* params; const char* bounds; const char* description; const char* example; };
    static const Row rows[] = {
        {FunctionKind, "sin", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Sine"), "sin(pi/2)"},
        {FunctionKind, "cos", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Cosine"), "cos(0)"},
        {FunctionKind, "tan", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Tangent"), "tan(pi/4)"},
        {FunctionKind, "cot", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Cotangent"), "cot(pi/4)"},
        {FunctionKind, "sec", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Secant"), "sec(0)"},
        {FunctionKind, "csc", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Cosecant"), "csc(pi/2)"},
        {FunctionKind, "asin", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Arc sine"), "asin(1)"},
        {FunctionKind, "acos", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Arc cosine"), "acos(0)"},
        {FunctionKind, "atan", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Arc tangent"), "atan(1)"},
        {FunctionKind, "arcsin", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Arc sine"), "arcsin(1)"},
        {FunctionKind, "arccos", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Arc cosine"), "arccos(0)"},
        {FunctionKind, "arctan", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Arc tangent"), "arctan(1)"},
        {FunctionKind, "sinh", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Hyperbolic sine"), "sinh(1)"},
        {FunctionKind, "cosh", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Hyperbolic cosine"), "cosh(1)"},
        {FunctionKind, "tanh", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Hyperbolic tangent"), "tanh(1)"},
        {FunctionKind, "asinh", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Inverse hyperbolic sine"), "asinh(1)"},
        {FunctionKind, "acosh", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Inverse hyperbolic cosine"), "acosh(2)"},
        {FunctionKind, "atanh", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Inverse hyperbolic tangent"), "atanh(0.5)"},
        {FunctionKind, "exp", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Exponential, e to the power of x"), "exp(1)"},
        {FunctionKind, "ln", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Natural logarithm"), "ln(e)"},
        {FunctionKind, "log", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Logarithm to base 10"), "log(100)"},
        {FunctionKind, "sqrt", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Square root"), "sqrt(2)"},
        {FunctionKind, "root", "x,n", "", QT_TRANSLATE_NOOP("QCoreApplication", "Real n-th root"), "root(-8, 3)"},
        {FunctionKind, "abs", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Absolute value"), "abs(-2)"},
        {FunctionKind, "sign", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Sign: -1, 0 or 1"), "sign(-3)"},
        {FunctionKind, "floor", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Largest integer not above x"), "floor(2.5)"},
        {FunctionKind, "ceil", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Smallest integer not below x"), "ceil(2.5)"},
        {FunctionKind, "round", "x", "", QT_TRANSLATE_NOOP("QCoreApplication", "Nearest integer, halves away from zero"), "round(2.5)"},
        {FunctionKind, "min", "a,b,...", "", QT_TRANSLATE_NOOP("QCoreApplication", "Smallest of the arguments"), "min(3, 1, 2)"},
        {FunctionKind, "max", "a,b,...", "", QT_TRANSLATE_NOOP("QCoreApplication", "Largest of the arguments"), "max(3, 1, 2)"},
        {FunctionKind, "mod", "a,b", "", QT_TRANSLATE_NOOP("QCoreApplication", "Remainder of a divided by b, floored"), "mod(7, 3)"},
        {FunctionKind, "factorial", "n", "", QT_TRANSLATE_NOOP("QCoreApplication", "Factorial"), "factorial(5)"},
        {KeywordKind, "sum", "body", "k=a..b", QT_TRANSLATE_NOOP("QCoreApplication", "Sum of the body for k from a to b"), "sum(k^2 : k=1..10)"},
        {KeywordKind, "product", "body", "k=a..b", QT_TRANSLATE_NOOP("QCoreApplication", "Product of the body for k from a to b"), "product(k : k=1..5)"},
        {KeywordKind, "diff", "body", "x", QT_TRANSLATE_NOOP("QCoreApplication", "Derivative of the body by x"), "diff(x^2 : x)"},
        {KeywordKind, "vector", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "A vector of the values in braces"), "vector {1, 2}"},
        {KeywordKind, "piecewise", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "The value of the first true condition"), "piecewise { x<0 ? -x, ? x }"},
        {OperatorKind, "and", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Logical and"), "true and false"},
        {OperatorKind, "or", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Logical or"), "true or false"},
        {OperatorKind, "xor", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Logical exclusive or"), "true xor false"},
        {OperatorKind, "not", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Logical not"), "not true"},
        {ConstantKind, "pi", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "The ratio of a circle's circumference to its diameter"), "2*pi"},
        {ConstantKind, "e", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Euler's number"), "e^2"},
        {ConstantKind, "true", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Boolean true"), "true"},
        {ConstantKind, "false", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Boolean false"), "false"},
        {ConstantKind, "inf", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Infinity"), "-inf"},
        {ConstantKind, "nan", "", "", QT_TRANSLATE_NOOP("QCoreApplication", "Not a number"), "nan"},
    };
    QVector<Entry> entries;
    for (const Row& r : rows) {
        Entry e{r.kind, QString::fromUtf8(r.name), translated(r.description),
                QString::fromUtf8(r.params).split(QLatin1Char(','), Qt::SkipEmptyParts),
                QString::fromUtf8(r.bounds), QString::fromUtf8(r.example)};
        entries.append(e);
    }
    return entries;
}

OperatorsModel::OperatorsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    updateInformation();
}

OperatorsModel::~OperatorsModel() = default;

int OperatorsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int OperatorsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OperatorsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Entry& e = m_entries.at(index.row());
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
    m_variables = variables;
}

// Rebuilds the rows: the language's entries, then the store's variables by name.
void OperatorsModel::updateInformation()
{
    beginResetModel();
    m_entries = languageEntries();
    m_builtins.clear();
    for (int i = 0; i < m_entries.size(); ++i)
        m_builtins.insert(m_entries.at(i).name, i);
    if (m_variables) {
        QStringList names = m_variables->names();
        std::sort(names.begin(), names.end());
        for (const QString& name : names) {
            const Expression value = m_variables->valueExpression(name);
            Entry e{VariableKind, name, value.toString(), {}, {}, {}};
            if (value.isLambda())
                e.parameterCount = value.bvarList().size();
            m_entries.append(e);
        }
    }
    endResetModel();
}

// The row of a built-in function, keyword, operator or constant; invalid for any other name.
QModelIndex OperatorsModel::indexForOperatorName(const QString& name) const
{
    const auto it = m_builtins.constFind(name);
    return it == m_builtins.constEnd() ? QModelIndex() : index(*it, NameColumn);
}

// The help for a call of the row's function with argument `param` being typed (in the bounds
// when `inbounds`): its signature with that argument in bold. Rows that are not called give
// their description; variables that are not functions give an empty text.
QString OperatorsModel::parameterHelp(const QModelIndex& index, int param, bool inbounds) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QString();
    const Entry& e = m_entries.at(index.row());
    if (e.kind == VariableKind) {
        if (!m_variables || !m_variables->valueExpression(e.name).isLambda())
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
    QString text = e.name.toHtmlEscaped() + QLatin1Char('(') + parts.join(QStringLiteral(", "));
    if (!e.bounds.isEmpty())
        text += QStringLiteral(" : ") + marked(e.bounds, mark && inbounds);
    return text + QLatin1Char(')');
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
    while (start > 0 && isNamePart(text.at(start - 1)))
        --start;
    while (start < pos && text.at(start).isDigit())
        ++start;
    return text.mid(start, pos - start);
}

} // namespace Zorvan
