/*
 * Marks symbols as exported while the library is built, otherwise as imported.
 */
#ifndef ZORVAN_ZORVANEXPORT_H
#define ZORVAN_ZORVANEXPORT_H

#include <QtGlobal>

#if defined(ZORVAN_BUILDING_LIBRARY)
#  define ZORVAN_EXPORT Q_DECL_EXPORT
#else
#  define ZORVAN_EXPORT Q_DECL_IMPORT
#endif

#endif
