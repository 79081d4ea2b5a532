#pragma once

#include <QString>

class WebFetcherFactory;

// The plug-in's file name, beside the player's executable.
QString webFetcherPluginName();

// The web fetchers' factory: one linked into the program if any (a test), or else the
// plug-in from the player's own folder, loaded on the first call that needs it and kept.
// Null when it cannot be had; why is said on standard error.
WebFetcherFactory* webFetcherFactory();
