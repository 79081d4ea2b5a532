#include "app/UiFont.h"

#include "app/FontconfigMatch.h"
#include "app/GothicFallback.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString proportionalGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString fixedGothic = QStringLiteral("ＭＳ ゴシック");

struct GothicFaces {
    QStringList proportional;
    QStringList fixed;
};

// Asked of fontconfig once, by whichever thread comes first; another one waits for it.
const GothicFaces& gothicFaces() {
    static const GothicFaces faces{
        gothicFamilies(proportionalGothic,
                       japaneseMatch(proportionalGothic, Spacing::Proportional)),
        gothicFamilies(fixedGothic, japaneseMatch(fixedGothic, Spacing::Monospace))};
    return faces;
}

QFont gothic(const QString& name, const QStringList& families, int pointSize) {
    QFont font(name, pointSize);
    font.setFamilies(families);
    return font;
}

} // namespace

QFont uiFont(int pointSize) {
    return gothic(proportionalGothic, gothicFaces().proportional, pointSize);
}

QFont uiFontInPixels(int pixelSize) {
    QFont font = gothic(proportionalGothic, gothicFaces().proportional, -1);
    font.setPixelSize(pixelSize);
    return font;
}

QFont fixedUiFont(int pointSize) {
    return gothic(fixedGothic, gothicFaces().fixed, pointSize);
}

std::future<void> findFacesMeanwhile() {
    return std::async(std::launch::async, [] { gothicFaces(); });
}

std::future<void> readFontListMeanwhile(std::future<void> faces) {
    // The font database fills itself under its own lock on first use, from any thread. It
    // starts once fontconfig is set up, which a second thread would only do again.
    return std::async(std::launch::async, [faces = std::move(faces)] {
        faces.wait();
        QFontDatabase::families();
    });
}
