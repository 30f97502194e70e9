#ifndef ZORVAN_PLOTTINGENUMS_H
#define ZORVAN_PLOTTINGENUMS_H

#include <QFlags>

namespace Zorvan {

// The numbers cross interfaces (data roles, registry ids) and never change.

enum Dimension {
    Space1D = 1,
    Space2D = 2,
    Space3D = 4
};

enum CoordinateSystem {
    CartesianCoordinates = 1,
    PolarCoordinates = 2,
    CylindricalCoordinates = 3
};

enum GridStyle {
    SquareGrid = 1,
    CircleGrid = 2,
    CrossGrid = 3,
    HorizontalLineGrid = 4,
    VerticalLineGrid = 5
};

enum ScaleMode {
    NumericScale = 1,
    PiScale = 2
};

enum AngleMode {
    RadianAngles = 0,
    DegreeAngles = 1,
    GradianAngles = 2
};

enum CartesianAxis {
    AxisX = 1,
    AxisY = 2,
    AxisZ = 3,
    AxisNone = 4
};

enum PlotStyle {
    PointsPlotStyle = 1,
    LinesPlotStyle = 2,
    TrianglesPlotStyle = 3
};

enum PlottingFocusPolicy {
    DefaultPlottingFocus = 1
};

// A set of spaces, where one is meant (examples of several spaces).
typedef QFlags<Dimension> Dimensions;

} // namespace Zorvan

Q_DECLARE_OPERATORS_FOR_FLAGS(Zorvan::Dimensions)

#endif
