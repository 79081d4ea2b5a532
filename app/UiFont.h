#pragma once

#include <QFont>
#include <future>

// The program's Japanese faces, asked for by name: "ＭＳ Ｐゴシック" for the window, the lists
// and the dialogs, "ＭＳ ゴシック" where characters line up. Where they are missing,
// fontconfig falls back to a Japanese Gothic face.
QFont uiFont(int pointSize);
QFont uiFontInPixels(int pixelSize);
QFont fixedUiFont(int pointSize);

// Reads the system's font list on a thread of its own, so the window's first text need not
// wait for it; the thread is joined when the result goes. Needs the application object.
std::future<void> findFontsMeanwhile();
