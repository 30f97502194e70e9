// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTTINGENUMS_H
#define ZORVAN_PLOTTINGENUMS_H

#include <QFlags>

/// \file
/// The enumerations shared by plot items, models and plotters. Their numbers cross interfaces
/// (data roles, registry ids, saved sessions) and never change.

namespace Zorvan {

/// The space a plot is drawn in; the values are bits, so that several make a Dimensions set.
enum Dimension : int {
    Space1D = 1, //!< The line: no plot type draws there.
    Space2D = 2, //!< The plane, drawn by Plotter2D.
    Space3D = 4  //!< Space, drawn by Plotter3DES.
};

/// The coordinates a plot reads its formula in.
enum CoordinateSystem : int {
    CartesianCoordinates = 1,  //!< x, y (and z in space).
    PolarCoordinates = 2,      //!< The plane's radius r and angle.
    CylindricalCoordinates = 3 //!< Space's radius, angle and height.
};

/// How Plotter2D draws its grid.
enum GridStyle : int {
    SquareGrid = 1,         //!< Lines of constant x and of constant y.
    CircleGrid = 2,         //!< Circles around the origin and rays from it.
    CrossGrid = 3,          //!< A small cross at every crossing of the square grid.
    HorizontalLineGrid = 4, //!< Lines of constant y only.
    VerticalLineGrid = 5    //!< Lines of constant x only.
};

/// How an axis is labelled.
enum ScaleMode : int {
    NumericScale = 1, //!< Decimal numbers.
    PiScale = 2       //!< Multiples and fractions of π.
};

/// The unit in which angles are written, as on the labels of the polar grid.
enum AngleMode : int {
    RadianAngles = 0, //!< A full turn is 2π.
    DegreeAngles = 1, //!< A full turn is 360.
    GradianAngles = 2 //!< A full turn is 400.
};

/// One axis of the Cartesian coordinates.
enum CartesianAxis : int {
    AxisX = 1,   //!< The x axis.
    AxisY = 2,   //!< The y axis.
    AxisZ = 3,   //!< The z axis.
    AxisNone = 4 //!< No axis, as when none lies under the pointer.
};

/// How a surface or a curve in space is drawn.
enum PlotStyle : int {
    PointsPlotStyle = 1,    //!< The vertices alone.
    LinesPlotStyle = 2,     //!< The edges of the triangles.
    TrianglesPlotStyle = 3, //!< Filled triangles in the plot's colour.
    /// Filled triangles shaded by lights on smooth normals, both faces lit, no vertex points.
    LitPlotStyle = 4
};

/// A policy of Plotter3DES for the plots in focus.
enum PlottingFocusPolicy : int {
    DefaultPlottingFocus = 1 //!< The only policy so far: the plotter stores it and draws alike.
};

/// A set of spaces, where one or more are meant (the examples of several spaces, say).
typedef QFlags<Dimension> Dimensions;

} // namespace Zorvan

Q_DECLARE_OPERATORS_FOR_FLAGS(Zorvan::Dimensions)

#endif
