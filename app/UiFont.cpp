#include "app/UiFont.h"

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
