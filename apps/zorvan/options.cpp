#include "commands.h"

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
    *viewport = QRectF(QPointF(v[0], v[3]), QSizeF(v[1] - v[0], v[2] - v[3]));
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
