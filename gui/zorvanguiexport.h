// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANGUIEXPORT_H
#define ZORVAN_ZORVANGUIEXPORT_H

/// \file
/// The export macro of the library for formula editors.

#include <QtGlobal>

/// \def ZORVANGUI_EXPORT
/// Marks a class or function of the editor library's API: exported while the library is built
/// (with ZORVANGUI_BUILDING_LIBRARY defined), imported by the programs that use it.
#if defined(ZORVANGUI_BUILDING_LIBRARY)
#  define ZORVANGUI_EXPORT Q_DECL_EXPORT
#else
#  define ZORVANGUI_EXPORT Q_DECL_IMPORT
#endif

#endif
