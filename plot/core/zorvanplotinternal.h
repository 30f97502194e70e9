// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANPLOTINTERNAL_H
#define ZORVAN_ZORVANPLOTINTERNAL_H

#include <QtGlobal>

// Classes outside the installed interface (backend bases, registry) stay visible to the programs
// of this source tree (tests, the command line tool); their headers are not installed.
#if defined(ZORVANPLOT_BUILDING_LIBRARY)
#  define ZORVANPLOT_INTERNAL_EXPORT Q_DECL_EXPORT
#else
#  define ZORVANPLOT_INTERNAL_EXPORT Q_DECL_IMPORT
#endif

#endif
