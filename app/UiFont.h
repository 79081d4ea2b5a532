#pragma once

#include <QFont>
#include <future>

// The program's Japanese faces, asked for by name: "ＭＳ Ｐゴシック" for the window, the lists
// and the dialogs, "ＭＳ ゴシック" where characters line up. Where they are missing, the
// Japanese Gothic face fontconfig gives for each name draws all their text, Latin included,
// whatever the process locale.
QFont uiFont(int pointSize);
QFont uiFontInPixels(int pixelSize);
QFont fixedUiFont(int pointSize);

// Asks fontconfig for those faces on a thread of its own, so the window's first text need not
// wait for them; needs no application object. The thread is joined when the result goes.
std::future<void> findFacesMeanwhile();
// Then reads the system's font list on a thread of its own. Needs the application object.
std::future<void> readFontListMeanwhile(std::future<void> faces);
