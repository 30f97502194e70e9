// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANPLOTINTERNAL_H
#define ZORVAN_ZORVANPLOTINTERNAL_H

#include <QtGlobal>

// Classes outside the installed interface (backend bases, registry, extractors, test hooks) are
// exported only by builds that make the tests and benchmarks, which reach into them
// (ZORVAN_EXPORT_INTERNALS, see the top CMakeLists.txt). Otherwise they stay hidden and the
// library exports what its installed headers declare, nothing more. Their headers are not
// installed.
#if defined(ZORVAN_EXPORT_INTERNALS)
#  if defined(ZORVANPLOT_BUILDING_LIBRARY)
#    define ZORVANPLOT_INTERNAL_EXPORT Q_DECL_EXPORT
#  else
#    define ZORVANPLOT_INTERNAL_EXPORT Q_DECL_IMPORT
#  endif
#else
#  define ZORVANPLOT_INTERNAL_EXPORT
#endif

#endif
