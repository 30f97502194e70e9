// SPDX-License-Identifier: MIT
#include "plottingnames.h"

namespace Zorvan {

// Each table pairs enumerators with their names, and the lookups below scan whichever table the
// caller passes, from front to back, so one set of functions serves all three enumerations.
const QVector<PlottingName>& gridStyleNames()
{
    // Built once, on the first call; C++ makes that initialization thread-safe, and the returned
    // reference stays valid between calls.
    static const QVector<PlottingName> names{
        {SquareGrid, "square"}, {CircleGrid, "circle"}, {CrossGrid, "cross"},
        {HorizontalLineGrid, "horizontal"}, {VerticalLineGrid, "vertical"}};
    return names;
}

const QVector<PlottingName>& angleModeNames()
{
    static const QVector<PlottingName> names{
        {RadianAngles, "radians"}, {DegreeAngles, "degrees"}, {GradianAngles, "gradians"}};
    return names;
}

const QVector<PlottingName>& plotStyleNames()
{
    static const QVector<PlottingName> names{
        {LitPlotStyle, "lit"}, {TrianglesPlotStyle, "triangles"}, {LinesPlotStyle, "lines"},
        {PointsPlotStyle, "points"}};
    return names;
}

QString nameOf(const QVector<PlottingName>& names, int value)
{
    for (const PlottingName& n : names) {
        if (n.value == value)
            return QString::fromLatin1(n.name);
    }
    // A null string marks an unlisted value.
    return QString();
}

bool valueOf(const QVector<PlottingName>& names, const QString& name, int* value)
{
    for (const PlottingName& n : names) {
        // The comparison is case-sensitive and untrimmed: "circle" stores CircleGrid, while
        // "Circle" matches no entry and returns false.
        if (name == QLatin1String(n.name)) {
            *value = n.value;
            return true;
        }
    }
    return false;
}

QStringList namesOf(const QVector<PlottingName>& names)
{
    QStringList result;
    for (const PlottingName& n : names)
        result << QString::fromLatin1(n.name);
    return result;
}

} // namespace Zorvan
