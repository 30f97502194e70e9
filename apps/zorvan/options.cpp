// SPDX-License-Identifier: MIT
#include "commands.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/tokens.h>
#include <Zorvan/variables.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter2d.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QCoreApplication>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>

#include <cmath>

// Prints the collected errors, or one general message when there are none, so a refusal is not
// silent. The status comes back as the result, which lets a caller such as addPlots report and
// leave in one statement.
int rejected(const QStringList& errors)
{
    for (const QString& error : errors)
        printError(error);
    if (errors.isEmpty())
        printError(QCoreApplication::tr("The formula was rejected"));
    return ExitRejected;
}

// Reads text as a plain number first and only then as a formula for the engine, so "800" needs no
// analyzer while "2*pi" does. A false result can still have written *value, as an infinite number
// is stored before it is refused: use the value only after true.
bool constantValue(const QString& text, double* value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    const double plain = trimmed.toDouble(&ok);
    if (ok) {
        *value = plain;
        return std::isfinite(plain);
    }
    const Zorvan::Expression expression(trimmed);
    if (!expression.isCorrect())
        return false;
    // An empty store: a name the formula does not define leaves it without a value.
    Zorvan::Analyzer analyzer(QSharedPointer<Zorvan::Variables>::create());
    analyzer.setExpression(expression);
    if (!analyzer.isCorrect())
        return false;
    const Zorvan::Expression result = analyzer.calculate();
    // The analyzer is asked again because the calculation itself can fail after the formula was
    // accepted, and toReal() is reached only for a real result.
    if (!analyzer.isCorrect() || !result.isReal())
        return false;
    *value = result.toReal().value();
    return std::isfinite(*value);
}

// The comma-separated formulas of `text`, cut where the engine's lexer finds a comma outside
// brackets, so that a list holds whatever the formula language does.
QStringList splitTopLevel(const QString& text)
{
    // N separating commas give N + 1 parts, and empty ones are kept: "0, max(2, 3), -1, 1" gives
    // four parts, and an empty text gives one empty part. Callers can therefore check the count
    // and let constantValue refuse the blanks.
    QStringList parts;
    int depth = 0;
    int start = 0;
    for (const Zorvan::TokenSpan& t : Zorvan::tokenize(text)) {
        switch (t.kind) {
        case Zorvan::TokenKind::LParen: case Zorvan::TokenKind::LBrace:
            ++depth;
            break;
        case Zorvan::TokenKind::RParen: case Zorvan::TokenKind::RBrace:
            // A stray closing bracket must not take the depth below zero, or the commas after it
            // would no longer be seen at depth 0 and would stop separating.
            depth = qMax(0, depth - 1);
            break;
        case Zorvan::TokenKind::Comma:
            if (depth == 0) {
                parts << text.mid(start, t.position - start);
                start = t.position + 1;
            }
            break;
        default:
            break;
        }
    }
    parts << text.mid(start);
    return parts;
}

// For "max(2, 3)x600" the first 'x', at index 2, leaves "ma" on the left, which has no value, so
// the search moves on to the 'x' at index 9 and finds 3 by 600. *size is written only on success,
// so a default held there survives a refusal.
bool parseSize(const QString& text, int maxSide, QSize* size)
{
    // Either side may be a formula holding an 'x' of its own (max(2, 3)): every 'x' is tried
    // as the separator, and the one that leaves two whole numbers in range is taken.
    for (int at = text.indexOf(QLatin1Char('x')); at >= 0; at = text.indexOf(QLatin1Char('x'), at + 1)) {
        double w = 0, h = 0;
        if (!constantValue(text.left(at), &w) || !constantValue(text.mid(at + 1), &h))
            continue;
        // The first split with two constant sides settles the matter: a fraction or a side out of
        // range ends the search. Checking the range here also keeps the conversions to int below
        // within what an int can hold, as maxSide is one.
        if (w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > maxSide || h > maxSide)
            return false;
        *size = QSize(int(w), int(h));
        return true;
    }
    return false;
}

// The four constants are left, right, bottom and top, and *viewport changes only when all checks
// pass.
bool parseViewport(const QString& text, QRectF* viewport)
{
    const QStringList parts = splitTopLevel(text);
    if (parts.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!constantValue(parts.at(i), &v[i]))
            return false;
    }
    // Equal or reversed bounds are refused. The differences need their own check, since two finite
    // bounds can lie further apart than a double can hold: -1e308 and 1e308 give infinity.
    if (!(v[0] < v[1]) || !(v[2] < v[3]) || !std::isfinite(v[1] - v[0]) || !std::isfinite(v[3] - v[2]))
        return false;
    // The rectangle starts at the top left and has a negative height, because y grows upwards:
    // "-2,3,-1,4" gives the corner (-2, 4), width 5 and height -5.
    const QRectF parsed(QPointF(v[0], v[3]), QSizeF(v[1] - v[0], v[2] - v[3]));
    // A rectangle too small for finite scales would be ignored by the plotter: refused here, as
    // one without extent is.
    if (!Zorvan::Plotter2D::acceptsViewport(parsed))
        return false;
    *viewport = parsed;
    return true;
}

// Fills *interval step by step, so after false it may hold a name and texts that were refused. The
// reason goes to *why, which may be null.
bool parseInterval(const QString& text, IntervalArgument* interval, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const int equals = text.indexOf(QLatin1Char('='));
    // The search starts behind the '=', so dots in front of it do not count. Without an '=' it
    // starts at 0, and the next test refuses the text, as it does an '=' in first place.
    const int dots = text.indexOf(QLatin1String(".."), equals + 1);
    if (equals <= 0 || dots < 0)
        return refuse(QCoreApplication::tr("--interval takes NAME=LO..HI, not '%1'").arg(text));
    // "1...2" reads as 1 to .2, which is not what anyone means.
    if (text.midRef(dots, 3) == QLatin1String("..."))
        return refuse(QCoreApplication::tr("--interval takes NAME=LO..HI with two dots '..' between the bounds, not '%1'")
                          .arg(text));
    interval->name = text.left(equals).trimmed();
    interval->lowerText = text.mid(equals + 1, dots - equals - 1).trimmed();
    interval->upperText = text.mid(dots + 2).trimmed();
    // The bounds are constant formulas ("-pi", "2*pi"); they are handed on as their values. No
    // plot can be sampled over an unbounded or undefined range.
    double lower = 0, upper = 0;
    if (interval->name.isEmpty() || !constantValue(interval->lowerText, &lower) || !constantValue(interval->upperText, &upper))
        return refuse(QCoreApplication::tr("--interval takes NAME=LO..HI with finite constant bounds, not '%1'").arg(text));
    // Equal bounds pass here; only a reversed range is refused. The message quotes the texts as
    // typed, not the computed values.
    if (lower > upper)
        return refuse(QCoreApplication::tr("--interval: the range of '%1' is reversed: %2 is above %3")
                          .arg(interval->name, interval->lowerText, interval->upperText));
    // Seventeen significant digits are enough for a double to survive the way through text and
    // back, so applyIntervals builds its expressions from the same bounds.
    interval->lower = QString::number(lower, 'g', 17);
    interval->upper = QString::number(upper, 'g', 17);
    return true;
}

// Stops at the first bad interval, leaving those read before it in the list. *status is written
// only on failure.
bool readIntervals(const CommandLine& line, QVector<IntervalArgument>* intervals, int* status)
{
    for (const QString& text : line.values(QStringLiteral("interval"))) {
        IntervalArgument interval;
        QString why;
        if (!parseInterval(text, &interval, &why)) {
            *status = line.usageError(why);
            return false;
        }
        *intervals << interval;
    }
    return true;
}

// Returns an empty string on success, otherwise the message to show. Graphs changed before an
// error keep their new interval.
QString applyIntervals(const QVector<IntervalArgument>& intervals,
                       const QVector<Zorvan::FunctionGraph*>& graphs)
{
    for (const IntervalArgument& interval : intervals) {
        const Zorvan::Expression lower(interval.lower);
        const Zorvan::Expression upper(interval.upper);
        if (!lower.isCorrect() || !upper.isCorrect())
            return QCoreApplication::tr("--interval: the bounds of '%1' are not formulas: %2")
                .arg(interval.name, (lower.error() + upper.error()).join(QStringLiteral("; ")));
        bool used = false;
        for (Zorvan::FunctionGraph* graph : graphs) {
            // addPlots stores null for an item that is not a FunctionGraph, so entries must be
            // tested before use.
            if (!graph || !graph->parameters().contains(interval.name))
                continue;
            used = true;
            if (!graph->setInterval(interval.name, lower, upper))
                return QCoreApplication::tr("The interval of '%1' is reversed: %2 is above %3")
                    .arg(interval.name, interval.lowerText, interval.upperText);
        }
        if (!used)
            return QCoreApplication::tr("--interval: no plot has the argument '%1'").arg(interval.name);
    }
    return QString();
}

QCommandLineOption setOption()
{
    return QCommandLineOption(QStringLiteral("set"),
                              QCoreApplication::tr("Give a free name of the formulas a constant value; may be repeated."),
                              QStringLiteral("NAME=VALUE"));
}

// Each value is computed on its own by constantValue, which knows no earlier --set. Definitions
// made before a failure stay in the model.
bool readSettings(const CommandLine& line, Zorvan::PlotsModel* model, int* status)
{
    for (const QString& text : line.values(QStringLiteral("set"))) {
        const int equals = text.indexOf(QLatin1Char('='));
        // With no '=' the index is -1 and left() returns the whole text; the test of equals below
        // refuses that case before the name is used.
        const QString name = text.left(equals).trimmed();
        double value = 0;
        QStringList errors;
        // The order matters: the model is touched only once the value is known to be finite.
        // "a=1/4" reaches it as "a := 0.25".
        if (equals <= 0 || !constantValue(text.mid(equals + 1), &value)
            || !model->setDefinition(QStringLiteral("%1 := %2").arg(name, QString::number(value, 'g', 17)), &errors)) {
            const QString why = errors.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(errors.join(QStringLiteral("; ")));
            *status = line.usageError(QCoreApplication::tr("--set takes NAME=VALUE with a finite constant value, not '%1'").arg(text) + why);
            return false;
        }
    }
    return true;
}

// One message for each name the model reports for the formula; an empty list tells addPlots that
// it may add the plot.
QStringList unsetNames(const QString& formula, const Zorvan::PlotsModel& model)
{
    QStringList messages;
    for (const QString& name : model.parametersOf(Zorvan::Expression(formula, Zorvan::Expression::isMathML(formula))))
        messages << QCoreApplication::tr("'%1' has no value: give it one with --set %1=VALUE").arg(name);
    return messages;
}

// Declares what readPlotOptions reads back, so the names must match there. The --set option that
// addPlots reads is not among them; setOption() makes it.
void addPlotOptions(CommandLine& line, const QString& formulas, const QString& output)
{
    line.addOption({QStringLiteral("size"), QCoreApplication::tr("Picture size in pixels (default 800x600)."),
                    QStringLiteral("WxH")});
    line.addOption({QStringLiteral("interval"), QCoreApplication::tr("Range of a plot argument, repeatable."),
                    QStringLiteral("NAME=LO..HI")}, true);
    line.addOption({{QStringLiteral("o"), QStringLiteral("output")}, output, QStringLiteral("FILE")});
    line.addPositionalArgument(QStringLiteral("FORMULA"), formulas, QStringLiteral("FORMULA..."));
}

// Returns -1 when the command may go on, otherwise the exit status to end with. The first problem
// found is the one reported, and *request may be partly filled by then.
int readPlotOptions(const CommandLine& line, PlotRequest* request,
                    const std::function<QString(const QString&)>& refusedOutput)
{
    const QString size = line.value(QStringLiteral("size"));
    if (line.isSet(QStringLiteral("size")) && !parseSize(size, PlotRequest::MaxSide, &request->size))
        return line.usageError(QCoreApplication::tr("--size takes WxH, each side a whole number from 1 to %1, not '%2'")
                                   .arg(PlotRequest::MaxSide).arg(size));
    int status = ExitOk;
    if (!readIntervals(line, &request->intervals, &status))
        return status;
    request->path = line.value(QStringLiteral("o"));
    if (request->path.isEmpty())
        return line.usageError(QCoreApplication::tr("an output file is required (-o FILE)"));
    // The callback answers with the reason for refusing the path, or with an empty string to
    // accept it.
    const QString refusal = refusedOutput(request->path);
    if (!refusal.isEmpty())
        return line.usageError(refusal);
    request->formulas = line.positionalArguments();
    if (request->formulas.isEmpty())
        return line.usageError(QCoreApplication::tr("no formula given"));
    return -1;
}

// Settings come first, because formulas may use the names they define; intervals come last,
// because they need the finished graphs. As in readPlotOptions, -1 means success.
int addPlots(const CommandLine& line, PlotRequest* request, Zorvan::PlotsModel* model, int dimension,
             const std::function<int(Zorvan::PlotItem*, int, const QString&)>& prepare)
{
    using namespace Zorvan;
    int status = ExitOk;
    if (!readSettings(line, model, &status))
        return status;
    for (const QString& formula : qAsConst(request->formulas)) {
        // The count before adding is the row of the new plot, and an unchanged count afterwards
        // reveals a failure that came without errors.
        const int row = model->rowCount();
        const QStringList unset = unsetNames(formula, *model);
        // When names are still unset, addFunction is not called and the messages about them serve
        // as the errors.
        const QStringList errors = unset.isEmpty() ? model->addFunction(formula, Dimension(dimension), {}) : unset;
        if (!errors.isEmpty() || model->rowCount() == row) {
            QStringList lines = plotDiagnosis(formula, dimension, errors, model->variables());
            lines[0] = (dimension == Space2D ? QCoreApplication::tr("zorvan plot: cannot plot '%1' in the plane: %2")
                                             : QCoreApplication::tr("zorvan plot: cannot plot '%1' in space: %2"))
                           .arg(formula, lines[0]);
            return rejected(lines);
        }
        auto* item = model->index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
        if (item) {
            // The number passed is the formula's place in this run, starting at 0 if graphs was
            // empty. A result of zero or more ends the command with that status.
            const int refused = prepare(item, request->graphs.size(), formula);
            if (refused >= 0)
                return refused;
        }
        // Appended even when null, so that graphs keeps one entry for each formula and the indexes
        // stay in step.
        request->graphs << dynamic_cast<FunctionGraph*>(item);
    }
    // Applied after the loop because an interval is an error only if none of the plots has its
    // argument.
    const QString intervalError = applyIntervals(request->intervals, request->graphs);
    if (!intervalError.isEmpty())
        return line.usageError(intervalError);
    return -1;
}
