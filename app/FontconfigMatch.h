#pragma once

#include "app/GothicFallback.h"

enum class Spacing { Proportional, Monospace };

// Asks fontconfig which face it gives `family` for Japanese text, whatever the process
// locale; Monospace asks for a face whose characters line up.
FontMatch japaneseMatch(const QString& family, Spacing spacing);
