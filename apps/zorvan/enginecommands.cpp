// SPDX-License-Identifier: MIT
#include "commands.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/expressionstream.h>
#include <Zorvan/expressiontype.h>
#include <Zorvan/variables.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QTextStream>

using namespace Zorvan;

namespace {

// Prints the errors with the column each is about, where the message does not say it already.
int rejectedAt(const Diagnostics& errors)
{
    // One line is built for each diagnostic, in their order. The column is added in brackets only
    // when the diagnostic has a position and its message lacks that same translated text, so a
    // message already saying "column 5" does not get "(column 5)" as well.
    QStringList lines;
    for (const Diagnostic& d : errors) {
        const QString column = QCoreApplication::tr("column %1").arg(d.column());
        lines.append(d.hasPosition() && !d.message.contains(column)
                         ? QStringLiteral("%1 (%2)").arg(d.message, column) : d.message);
    }
    // The run functions return this value as their exit status, while analyze() and evaluate()
    // drop it and report false.
    return rejected(lines);
}

// Parses plain text or, when it starts with '<' or `mathml` is set, content MathML.
Expression readFormula(const QString& text, bool mathml = false)
{
    return Expression(text, mathml || Expression::isMathML(text));
}

// Parses and checks one formula against `variables`; false after printing the errors.
bool analyze(Analyzer& analyzer, const QString& text, bool mathml = false)
{
    const Expression expression = readFormula(text, mathml);
    // Errors of reading are held by the expression and errors of meaning by the analyzer. Checking
    // the expression first means that the analyzer is given only what could be read.
    if (!expression.isCorrect()) {
        rejectedAt(expression.diagnostics());
        return false;
    }
    // On success the analyzer keeps the checked formula, and the callers go on working with it
    // there.
    analyzer.setExpression(expression);
    if (!analyzer.isCorrect()) {
        rejectedAt(analyzer.diagnostics());
        return false;
    }
    return true;
}

// Evaluates one statement into the store; false after printing the errors.
bool evaluate(const QSharedPointer<Variables>& variables, const Expression& statement, Expression* value)
{
    if (!statement.isCorrect()) {
        rejectedAt(statement.diagnostics());
        return false;
    }
    // The analyzer is new for each statement while the store is shared, so the errors of one
    // statement do not carry over to the next but the variables do.
    Analyzer analyzer(variables);
    analyzer.setExpression(statement);
    if (analyzer.isCorrect())
        *value = analyzer.calculate();
    // This second check covers both stages: errors found by setExpression(), in which case `value`
    // was left untouched, and errors that calculate() itself added.
    if (!analyzer.isCorrect()) {
        rejectedAt(analyzer.diagnostics());
        return false;
    }
    return true;
}

// NAME=VALUE: the value is a formula evaluated into the store before the main formula.
int assign(const QSharedPointer<Variables>& variables, const QString& assignment, const CommandLine& line)
{
    // The name ends at the first '=', and all that follows is the value: "x = 2+1" gives "x" and "
    // 2+1", which is trimmed later. With the Unicode option, \w also takes letters outside ASCII.
    static const QRegularExpression form(QStringLiteral("^\\s*([\\w]+)\\s*=(.*)$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = form.match(assignment);
    // \w accepts digits too, so "2x=3" fits the pattern and is refused here by its first
    // character. The match has to be tested first: without one, captured(1) is empty and has no
    // character at 0.
    if (!match.hasMatch() || match.captured(1).at(0).isDigit())
        return line.usageError(QCoreApplication::tr("'%1' is not an assignment NAME=VALUE").arg(assignment));
    // A constant, a keyword or a built-in function keeps its meaning in the formula, so a value
    // given for it would be silently ignored.
    switch (Expression::whatType(match.captured(1))) {
    case Object::Value:
        return line.usageError(QCoreApplication::tr("'%1' is a constant and cannot be given a value").arg(match.captured(1)));
    case Object::Operator:
    case Object::Container:
        return line.usageError(QCoreApplication::tr("'%1' is a reserved word and cannot be given a value").arg(match.captured(1)));
    default:
        break;
    }
    Expression value;
    // The value is evaluated against the same store, so an assignment can use those before it:
    // "a=2" followed by "b=a+1" stores 3 for b.
    if (!evaluate(variables, readFormula(match.captured(2).trimmed()), &value))
        return ExitRejected;
    variables->modify(match.captured(1), value);
    // As with CommandLine::parse(), -1 means "go on", and a value of 0 or more is an exit status
    // to return.
    return -1;
}

// For example, the formula "x^2; x+1" with the argument x=3 stores 3, evaluates 9 and then 4, and
// prints only 4.
int runEval(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("eval"),
                     QCoreApplication::tr("Evaluates the statements of FORMULA, separated by ';', in one variable store, after "
                        "the assignments NAME=VALUE, and prints the value of the last one."));
    line.addPositionalArgument(QStringLiteral("FORMULA"), QCoreApplication::tr("the statements to evaluate"));
    line.addPositionalArgument(QStringLiteral("NAME=VALUE"), QCoreApplication::tr("values of variables"), QStringLiteral("[NAME=VALUE ...]"));
    const int status = line.parse(arguments);
    if (status >= 0)
        return status;
    // The first positional argument is the formula and the others are assignments, whatever their
    // number.
    const QStringList positional = line.positionalArguments();
    if (positional.isEmpty())
        return line.usageError(QCoreApplication::tr("a formula is needed"));

    auto variables = QSharedPointer<Variables>::create();
    // Assignments are carried out in the order given, before the formula is even read. The first
    // that fails ends the command.
    for (const QString& assignment : positional.mid(1)) {
        const int assigned = assign(variables, assignment, line);
        if (assigned >= 0)
            return assigned;
    }
    // The text stream reads from this string through a pointer, and the expression stream reads
    // from the text stream, so both must stay alive until the loop is done.
    QString text = positional.first();
    // MathML is read whole as a single expression and does not go through the statement stream.
    if (Expression::isMathML(text)) {
        Expression value;
        if (!evaluate(variables, readFormula(text, true), &value))
            return ExitRejected;
        printLine(value.toString());
        return ExitOk;
    }
    QTextStream stream(&text, QIODevice::ReadOnly);
    ExpressionStream statements(&stream);
    Expression value;
    bool any = false;
    while (!statements.atEnd()) {
        const Expression statement = statements.next();
        // An empty statement without errors is skipped and leaves the last value as it was. An
        // empty one that has errors goes on to evaluate(), which prints them.
        if (statement.isEmpty() && statement.isCorrect())
            continue;
        // The first failing statement ends the command. Values are printed only after the loop, so
        // nothing of the earlier statements reaches the output.
        if (!evaluate(variables, statement, &value))
            return ExitRejected;
        any = true;
    }
    // When every statement was skipped, `value` is still the default one and there is no result to
    // print.
    if (!any)
        return rejected({QCoreApplication::tr("There is nothing to evaluate")});
    printLine(value.toString());
    return ExitOk;
}

int runSimplify(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("simplify"), QCoreApplication::tr("Prints FORMULA simplified."));
    line.addPositionalArgument(QStringLiteral("FORMULA"), QCoreApplication::tr("the formula to simplify"));
    const int status = line.parseOneFormula(arguments);
    if (status >= 0)
        return status;
    Analyzer analyzer;
    // parseOneFormula() has made sure that there is exactly one positional argument, so first()
    // has an element to return.
    if (!analyze(analyzer, line.positionalArguments().first()))
        return ExitRejected;
    analyzer.simplify();
    // simplify() changes the expression inside the analyzer and may add errors of its own, so the
    // state is checked again before the result is read back.
    if (!analyzer.isCorrect())
        return rejectedAt(analyzer.diagnostics());
    printLine(analyzer.expression().toString());
    return ExitOk;
}

int runDiff(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("diff"),
                     QCoreApplication::tr("Prints the derivative of FORMULA as a function of its variables."));
    const QCommandLineOption var(QStringLiteral("var"), QCoreApplication::tr("derive by NAME (default: the only variable)"),
                                 QStringLiteral("NAME"));
    line.addOption(var);
    line.addPositionalArgument(QStringLiteral("FORMULA"), QCoreApplication::tr("the formula to derive"));
    const int status = line.parseOneFormula(arguments);
    if (status >= 0)
        return status;
    Analyzer analyzer;
    if (!analyze(analyzer, line.positionalArguments().first()))
        return ExitRejected;

    // Derived as a function of all its variables, so that the result shows them all.
    const Expression function = analyzer.dependenciesToLambda();
    // derivative() works on the expression the analyzer holds, so the function has to replace the
    // formula before it is called.
    analyzer.setExpression(function);
    QString name = line.value(QStringLiteral("var"));
    // A name given with --var is used as it is. Otherwise the function must have exactly one
    // variable: x^2 is derived by x, while x*y is refused with both names listed.
    if (!line.isSet(QStringLiteral("var"))) {
        // A result that is not a lambda has no bound variables to ask for, and counts as a formula
        // without variables.
        const QStringList names = function.isLambda() ? function.bvarList() : QStringList();
        if (names.size() != 1)
            return line.usageError(names.isEmpty()
                                       ? QCoreApplication::tr("the formula has no variable to derive by")
                                       : QCoreApplication::tr("the formula has several variables (%1): choose one with --var")
                                             .arg(names.join(QStringLiteral(", "))));
        name = names.first();
    }
    const Expression derivative = analyzer.derivative(name);
    // The failure may be recorded in the analyzer or in the returned expression, so both lists are
    // printed together.
    if (!analyzer.isCorrect() || !derivative.isCorrect())
        return rejectedAt(analyzer.diagnostics() + derivative.diagnostics());
    printLine(derivative.toString());
    return ExitOk;
}

int runType(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("type"),
                     QCoreApplication::tr("Prints the type of FORMULA made a function of its free variables."));
    line.addPositionalArgument(QStringLiteral("FORMULA"), QCoreApplication::tr("the formula"));
    const int status = line.parseOneFormula(arguments);
    if (status >= 0)
        return status;
    Analyzer analyzer;
    if (!analyze(analyzer, line.positionalArguments().first()))
        return ExitRejected;
    // The second analyzer shares the first one's store, so names mean the same in the function as
    // they did in the formula.
    Analyzer lambda(analyzer.variables());
    lambda.setExpression(analyzer.dependenciesToLambda());
    const ExpressionType type = lambda.type();
    // The errors are looked at after type() has run, so those it adds are caught too.
    if (!lambda.isCorrect() || type.isError())
        return rejectedAt(lambda.diagnostics());
    printLine(type.toString());
    return ExitOk;
}

int runParse(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("parse"), QCoreApplication::tr("Prints the canonical text of TEXT."));
    const QCommandLineOption mathml(QStringLiteral("mathml"), QCoreApplication::tr("read TEXT as content MathML"));
    line.addOption(mathml);
    line.addPositionalArgument(QStringLiteral("TEXT"), QCoreApplication::tr("a formula, as plain text or as MathML"));
    const int status = line.parseOneFormula(arguments);
    if (status >= 0)
        return status;
    // No analyzer is involved here: only the reading of the text is checked, not what its names
    // mean. With --mathml the text is read as MathML even if it does not look like it.
    const Expression expression = readFormula(line.positionalArguments().first(), line.isSet(QStringLiteral("mathml")));
    if (!expression.isCorrect())
        return rejectedAt(expression.diagnostics());
    printLine(expression.toString());
    return ExitOk;
}

int runMathml(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("mathml"), QCoreApplication::tr("Prints FORMULA as content MathML."));
    line.addPositionalArgument(QStringLiteral("FORMULA"), QCoreApplication::tr("the formula"));
    const int status = line.parseOneFormula(arguments);
    if (status >= 0)
        return status;
    // Input that is already MathML is recognised as well, and is read and written out again.
    const Expression expression = readFormula(line.positionalArguments().first());
    if (!expression.isCorrect())
        return rejectedAt(expression.diagnostics());
    printLine(expression.toMathML());
    return ExitOk;
}

} // namespace

// The order here is the order of the list in the general help. Each function gets the arguments
// with the command's name first, which CommandLine::parse() skips.
QVector<Command> engineCommands()
{
    return {
        {QStringLiteral("eval"), QCoreApplication::tr("evaluate formulas and print the last value"), runEval},
        {QStringLiteral("simplify"), QCoreApplication::tr("print a formula simplified"), runSimplify},
        {QStringLiteral("diff"), QCoreApplication::tr("print the derivative of a formula"), runDiff},
        {QStringLiteral("type"), QCoreApplication::tr("print the type of a formula"), runType},
        {QStringLiteral("parse"), QCoreApplication::tr("print the canonical text of a formula"), runParse},
        {QStringLiteral("mathml"), QCoreApplication::tr("print a formula as content MathML"), runMathml},
    };
}
