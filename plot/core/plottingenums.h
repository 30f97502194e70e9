#ifndef ZORVAN_PLOTTINGENUMS_H
#define ZORVAN_PLOTTINGENUMS_H

#include <QFlags>

namespace Zorvan {

// The numbers cross interfaces (data roles, registry ids) and never change.

enum Dimension : int {
    Space1D = 1,
    Space2D = 2,
    Space3D = 4
};

enum CoordinateSystem : int {
    CartesianCoordinates = 1,
    PolarCoordinates = 2,
    CylindricalCoordinates = 3
};

enum GridStyle : int {
    SquareGrid = 1,
    CircleGrid = 2,
    CrossGrid = 3,
    HorizontalLineGrid = 4,
    VerticalLineGrid = 5
};

enum ScaleMode : int {
    NumericScale = 1,
    PiScale = 2
};

enum AngleMode : int {
    RadianAngles = 0,
    DegreeAngles = 1,
    GradianAngles = 2
};

enum CartesianAxis : int {
    AxisX = 1,
    AxisY = 2,
    AxisZ = 3,
    AxisNone = 4
};

enum PlotStyle : int {
    PointsPlotStyle = 1,
    LinesPlotStyle = 2,
    TrianglesPlotStyle = 3,
    // Filled triangles shaded by lights on smooth normals, both faces lit, no vertex points.
    LitPlotStyle = 4
};

enum PlottingFocusPolicy : int {
    DefaultPlottingFocus = 1
};

// A set of spaces, where one is meant (examples of several spaces).
typedef QFlags<Dimension> Dimensions;

} // namespace Zorvan

Q_DECLARE_OPERATORS_FOR_FLAGS(Zorvan::Dimensions)

#endif
