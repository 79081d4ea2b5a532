#pragma once

#include <QString>

// Appends one line to the file named by PELMOR_TRACE_FILE, when it is set, so tests
// driving the real program from outside can see what it opened. Does nothing otherwise.
void trace(const QString& line);
