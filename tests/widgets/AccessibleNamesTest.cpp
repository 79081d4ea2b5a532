// Every control of the main window and of each dialog has a name assistive technology reads
// (the AT-SPI bridge passes on exactly these); the end-to-end test reads the real window.
#include "WindowFixture.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "dialogs/Unit4.h"
#include "playback/EnginePreferences.h"

#include <QAccessible>
#include <QWidget>

namespace {

QStringList unnamedControls(QWidget& window) {
    static const QList<QAccessible::Role> controls = {
        QAccessible::Button,  QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::SpinBox, QAccessible::Slider,   QAccessible::ComboBox,
        QAccessible::PageTab, QAccessible::List,     QAccessible::ButtonMenu};
    QStringList unnamed;
    std::function<void(QAccessibleInterface*, const QString&)> walk =
        [&](QAccessibleInterface* node, const QString& where) {
            if (!node)
                return;
            const QString here = where + "/" + node->text(QAccessible::Description) +
                                 QString::number(int(node->role()), 16);
            if (controls.contains(node->role()) &&
                node->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << here;
            // A combo box's list is its own popup, named by the box.
            if (node->role() == QAccessible::ComboBox)
                return;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), here);
        };
    walk(QAccessible::queryAccessibleInterface(&window), {});
    return unnamed;
}

class AccessibleNames : public WindowFixture {};

TEST_F(AccessibleNames, EveryControlOfTheWindowAndTheDialogsIsNamed) {
    start();
    form->show();
    EXPECT_EQ(unnamedControls(*form), QStringList());

    TForm3 settings(form->settingsDialogContext(), form.get());
    EXPECT_EQ(unnamedControls(settings), QStringList()) << "settings";
    TForm4 chooser(form->fileChooserContext(), form.get());
    EXPECT_EQ(unnamedControls(chooser), QStringList()) << "file chooser";
    TForm2 about(shell, form.get());
    EXPECT_EQ(unnamedControls(about), QStringList()) << "about";
    EnginePreferences engine(EngineOptions{}, {{"auto", "自動"}}, form.get());
    EXPECT_EQ(unnamedControls(engine), QStringList()) << "engine";
}

} // namespace
