// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANEXPORT_H
#define ZORVAN_ZORVANEXPORT_H

/// \file
/// The export macro of the engine library.

#include <QtGlobal>

/// \def ZORVAN_EXPORT
/// Marks a class or function of the engine's API: exported while the library is built (with
/// ZORVAN_BUILDING_LIBRARY defined), imported by the programs that use it.
#if defined(ZORVAN_BUILDING_LIBRARY)
#  define ZORVAN_EXPORT Q_DECL_EXPORT
#else
#  define ZORVAN_EXPORT Q_DECL_IMPORT
#endif

#endif
