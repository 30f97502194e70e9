// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANPLOTEXPORT_H
#define ZORVAN_ZORVANPLOTEXPORT_H

#include <QtGlobal>

/// \file
/// The export macro of the ZorvanPlot library.

#if defined(ZORVANPLOT_BUILDING_LIBRARY)
#  define ZORVANPLOT_EXPORT Q_DECL_EXPORT
#else
/// Marks a class or function of the ZorvanPlot library's API: exported while the library is
/// built (ZORVANPLOT_BUILDING_LIBRARY defined), imported by hosts.
#  define ZORVANPLOT_EXPORT Q_DECL_IMPORT
#endif

#endif
