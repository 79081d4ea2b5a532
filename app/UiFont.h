#pragma once

#include <QFont>

// The program's Japanese faces, asked for by name: "ＭＳ Ｐゴシック" for the window, the lists
// and the dialogs, "ＭＳ ゴシック" where characters line up. Where they are missing,
// fontconfig falls back to a Japanese Gothic face.
QFont uiFont(int pointSize);
QFont uiFontInPixels(int pixelSize);
QFont fixedUiFont(int pointSize);
