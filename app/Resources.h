#pragma once

// Registers the program's pictures (":/toolbar/...", ":/icons/...", ":/chooser/...") once.
// They live in a static library that nothing else references, so every user of a ":/" path
// calls this first.
void ensureResources();
