// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANWIDGETSEXPORT_H
#define ZORVAN_ZORVANWIDGETSEXPORT_H

#include <QtGlobal>

/**
 * \file
 * The export macro of the widgets library.
 */

/// Marks a class of the widgets library as part of its binary interface: exported while the
/// library is built, imported by the programs that use it.
#if defined(ZORVANWIDGETS_BUILDING_LIBRARY)
#  define ZORVANWIDGETS_EXPORT Q_DECL_EXPORT
#else
#  define ZORVANWIDGETS_EXPORT Q_DECL_IMPORT
#endif

#endif
