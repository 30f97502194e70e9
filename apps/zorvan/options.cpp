#include "commands.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotter2d.h>

#include <QCoreApplication>
#include <QRectF>

#include <cmath>

QString tr(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

int rejected(const QStringList& errors)
{
    for (const QString& error : errors)
        printError(error);
    if (errors.isEmpty())
        printError(tr("The formula was rejected"));
    return ExitRejected;
}

bool parseViewport(const QString& text, QRectF* viewport)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return false;
    }
    if (!(v[0] < v[1]) || !(v[2] < v[3]) || !std::isfinite(v[1] - v[0]) || !std::isfinite(v[3] - v[2]))
        return false;
    const QRectF parsed(QPointF(v[0], v[3]), QSizeF(v[1] - v[0], v[2] - v[3]));
    // A rectangle too small for finite scales would be ignored by the plotter: refused here, as
    // one without extent is.
    if (!Zorvan::Plotter2D::acceptsViewport(parsed))
        return false;
    *viewport = parsed;
    return true;
}

bool parseInterval(const QString& text, IntervalArgument* interval)
{
    const int equals = text.indexOf(QLatin1Char('='));
    const int dots = text.indexOf(QLatin1String(".."), equals + 1);
    if (equals <= 0 || dots < 0)
        return false;
    interval->name = text.left(equals).trimmed();
    interval->lower = text.mid(equals + 1, dots - equals - 1).trimmed();
    interval->upper = text.mid(dots + 2).trimmed();
    return !interval->name.isEmpty() && !interval->lower.isEmpty() && !interval->upper.isEmpty();
}

bool readIntervals(const CommandLine& line, QVector<IntervalArgument>* intervals, int* status)
{
    for (const QString& text : line.values(QStringLiteral("interval"))) {
        IntervalArgument interval;
        if (!parseInterval(text, &interval)) {
            *status = line.usageError(tr("an interval is written NAME=LO..HI, not '%1'").arg(text));
            return false;
        }
        *intervals << interval;
    }
    return true;
}

QString applyIntervals(const QVector<IntervalArgument>& intervals,
                       const QVector<Zorvan::FunctionGraph*>& graphs)
{
    for (const IntervalArgument& interval : intervals) {
        const Zorvan::Expression lower(interval.lower);
        const Zorvan::Expression upper(interval.upper);
        if (!lower.isCorrect() || !upper.isCorrect())
            return tr("The bounds of '%1' are not formulas: %2")
                .arg(interval.name, (lower.error() + upper.error()).join(QStringLiteral("; ")));
        bool used = false;
        for (Zorvan::FunctionGraph* graph : graphs) {
            if (!graph || !graph->parameters().contains(interval.name))
                continue;
            used = true;
            if (!graph->setInterval(interval.name, lower, upper))
                return tr("The interval of '%1' is reversed: %2 is above %3")
                    .arg(interval.name, interval.lower, interval.upper);
        }
        if (!used)
            return tr("No plot has the argument '%1'").arg(interval.name);
    }
    return QString();
}
