#pragma once

#include <QString>

// Appends one line, after the time in milliseconds since 1970, to the file named by
// PELMOR_TRACE_FILE when it is set, so tests and benchmarks driving the real program from
// outside can see what it did and when. Does nothing otherwise.
void trace(const QString& line);
