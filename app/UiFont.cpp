#include "app/UiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString proportionalGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString fixedGothic = QStringLiteral("ＭＳ ゴシック");

} // namespace

QFont uiFont(int pointSize) {
    return QFont(proportionalGothic, pointSize);
}

QFont uiFontInPixels(int pixelSize) {
    QFont font(proportionalGothic);
    font.setPixelSize(pixelSize);
    return font;
}

QFont fixedUiFont(int pointSize) {
    return QFont(fixedGothic, pointSize);
}

std::future<void> findFontsMeanwhile() {
    // The font database fills itself under its own lock on first use, from any thread.
    return std::async(std::launch::async, [] { QFontDatabase::families(); });
}
