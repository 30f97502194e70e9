// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTTINGNAMES_H
#define ZORVAN_PLOTTINGNAMES_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QString>
#include <QStringList>
#include <QVector>

/// \file
/// The names that files and the command line write for the values of the plotting
/// enumerations. The tables are constant and the functions reentrant: any thread may call them.

namespace Zorvan {

/// A value of one of the plotting enumerations with the name that files and the command line
/// write for it.
struct PlottingName
{
    int value;        //!< The enumerator, as an int.
    const char* name; //!< Its name: ASCII, lower case, static.
};

/// The grid styles: square, circle, cross, horizontal, vertical.
ZORVANPLOT_EXPORT const QVector<PlottingName>& gridStyleNames();
/// The angle modes: radians, degrees, gradians.
ZORVANPLOT_EXPORT const QVector<PlottingName>& angleModeNames();
/// The surface styles: lit, triangles, lines, points.
ZORVANPLOT_EXPORT const QVector<PlottingName>& plotStyleNames();

/// The name of `value` in `names`; empty when it has none.
ZORVANPLOT_EXPORT QString nameOf(const QVector<PlottingName>& names, int value);
/// Stores in `*value` (not null) the value named exactly `name` in `names`; false, with
/// `*value` unchanged, when none is.
ZORVANPLOT_EXPORT bool valueOf(const QVector<PlottingName>& names, const QString& name, int* value);
/// Every name of `names`, in their order.
ZORVANPLOT_EXPORT QStringList namesOf(const QVector<PlottingName>& names);

} // namespace Zorvan

#endif
