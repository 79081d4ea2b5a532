#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a finding when a property of the code under test does not hold.
inline void fuzzCheck(bool ok, const char* target, const char* what) {
    if (!ok) {
        fprintf(stderr, "%s: %s\n", target, what);
        abort();
    }
}
