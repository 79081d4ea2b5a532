#pragma once

#include <QString>

// Lower-cases the ASCII letters A to Z only, as every folder and scheme test does.
QString asciiLower(const QString& text);

// A folder text always ends with one separator.
QString withTrailingSeparator(const QString& folder);
