#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run with a finding when `holds` is false; libFuzzer then keeps the input that did it.
#define FUZZ_CHECK(holds)                                                                   \
    do {                                                                                    \
        if (!(holds)) {                                                                     \
            std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #holds); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)
