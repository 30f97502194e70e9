// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TESTS_REQUIREMENT_H
#define ZORVAN_TESTS_REQUIREMENT_H

#include <QtGlobal>
#include <QtTest>

// For a test that compares against an outside program or package. Where it is missing the test
// is skipped on a developer's machine, but fails under CI=true: there scripts/deps.sh --test
// has installed everything, so a missing comparison is a broken set-up, not a pass.
#define ZORVAN_REQUIRE(available, what)                                                          \
    do {                                                                                         \
        if (!(available)) {                                                                      \
            if (qgetenv("CI") == "true")                                                         \
                QFAIL(what " is missing; scripts/deps.sh --test installs it");                   \
            QSKIP(what " is not installed");                                                     \
        }                                                                                        \
    } while (false)

#endif
