// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANINTERNAL_H
#define ZORVAN_ZORVANINTERNAL_H

#include <QtGlobal>

// The engine's own classes and functions (tree, lexer, parser, printer, passes, work counters)
// are exported only by builds that make the tests, benchmarks or fuzz targets, which reach into
// them (ZORVAN_EXPORT_INTERNALS, see the top CMakeLists.txt). Otherwise they stay hidden and the
// library exports what its installed headers declare, nothing more. This header is not
// installed.
#if defined(ZORVAN_EXPORT_INTERNALS)
#  if defined(ZORVAN_BUILDING_LIBRARY)
#    define ZORVAN_INTERNAL_EXPORT Q_DECL_EXPORT
#  else
#    define ZORVAN_INTERNAL_EXPORT Q_DECL_IMPORT
#  endif
#else
#  define ZORVAN_INTERNAL_EXPORT
#endif

#endif
