// SPDX-License-Identifier: MIT
#ifndef ZORVAN_BENCH_BASELINE_H
#define ZORVAN_BENCH_BASELINE_H

// The vector instructions the engine's block loops use where the processor has them, for the
// C++ loops they are measured against.
#if defined(__GNUC__) && defined(__x86_64__)
#define ZORVAN_BASELINE_TARGET __attribute__((target("avx2")))
#else
#define ZORVAN_BASELINE_TARGET
#endif

#endif
