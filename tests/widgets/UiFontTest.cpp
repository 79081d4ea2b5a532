#include "app/UiFont.h"
#include "WindowFixture.h"
#include "playback/FolderListBox.h"
#include "playback/StatusBar.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>

namespace {

// The family fontconfig's own matcher gives a name under a Japanese locale, as the window
// of a Japanese desktop shows it.
QString familyUnderAJapaneseLocale(const QString& name) {
    QProcess match;
    match.setProcessEnvironment(testing_support::underLocale(
        QProcessEnvironment::systemEnvironment(), QStringLiteral("ja_JP.UTF-8")));
    match.start("fc-match", {"-f", "%{family[0]}", name});
    if (!match.waitForFinished(10000) || match.exitCode() != 0)
        return {};
    return QString::fromUtf8(match.readAllStandardOutput());
}

class UiFont : public WindowFixture {};

// Under this process's locale (C in the test run) Latin text, letters and digits, comes from
// the same Japanese face as under a Japanese one, not from a Western fallback.
TEST_F(UiFont, TheWindowsTextIsInTheJapaneseFaceWhateverTheLocale) {
    const QString japanese = familyUnderAJapaneseLocale(QStringLiteral("ＭＳ Ｐゴシック"));
    ASSERT_FALSE(japanese.isEmpty()) << "fc-match gave no face";
    start();
    QList<QWidget*> widgets = {form->menuBar(), form->ListBox1, form->RealAudio3};
    for (QLabel* label : form->findChildren<QLabel*>())
        widgets << label;
    for (QWidget* widget : widgets)
        EXPECT_EQ(widget->fontInfo().family(), japanese)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
}

// Like the face it names, the fixed one gives a half-width character half the width of a
// full-width one, and all half-width ones the same.
TEST(FixedUiFont, LinesUpHalfAndFullWidthCharacters) {
    const QFontMetricsF fixed(fixedUiFont(9));
    const qreal half = fixed.horizontalAdvance(QStringLiteral("W"));
    EXPECT_EQ(fixed.horizontalAdvance(QStringLiteral("i")), half);
    EXPECT_EQ(fixed.horizontalAdvance(QStringLiteral(";")), half);
    EXPECT_EQ(fixed.horizontalAdvance(QStringLiteral("拡")), 2 * half);
}

} // namespace
