// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TRANSLATIONS_H
#define ZORVAN_TRANSLATIONS_H

// The programs load their catalogues through the engine library, as hosts do.
#include <Zorvan/zorvanresources.h>

#endif
