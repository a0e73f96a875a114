#pragma once

#include <cstdio>
#include <cstdlib>

/// A property of a fuzz target: when it does not hold, the input is a finding.
/// Aborting makes libFuzzer keep the input and the replay fail.
#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)
