// Qt's own texts in Japanese, with Pelmor's names for the keys where Qt's are wrong: the
// shortcut column of the menus.
#include "app/QtJapanese.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

namespace {

class QtJapaneseTest : public WindowFixture {
protected:
    static void SetUpTestSuite() { installed = installQtJapanese(*QCoreApplication::instance()); }
    static inline bool installed = false;
};

TEST_F(QtJapaneseTest, KeyNamesAreQtsJapaneseOnesAndPelmorsWhereQtsIsWrong) {
    ASSERT_TRUE(installed) << "Qt's Japanese translations (qt6-translations-l10n)";
    const struct {
        QKeySequence keys;
        const char* shown;
    } cases[] = {
        {QKeySequence(Qt::Key_Backspace), "BackSpace"}, // Qt's says "Backspae"
        {QKeySequence(Qt::Key_Space), "Space"},         {QKeySequence(Qt::Key_Up), "↑"},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), "Ctrl+Q"}, {QKeySequence(Qt::Key_F12), "F12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.keys.toString(QKeySequence::NativeText), QString::fromUtf8(c.shown));
}

TEST_F(QtJapaneseTest, TheFileMenuShowsStopAsBackSpace) {
    start();
    EXPECT_EQ(form->MenuStop->shortcut().toString(QKeySequence::NativeText), "BackSpace");
    EXPECT_EQ(form->MenuPlay->shortcut().toString(QKeySequence::NativeText), "Space");
}

} // namespace
