// The real window read over AT-SPI, as a screen reader reads it: every control has a short
// Japanese name, with the key as its description.
#include "AccessibilityBus.h"
#include "SessionBus.h"
#include "TestSupport.h"
#include "XDriver.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Only nodes with these roles must have a name; the strings have to match the bus's role names
// exactly.
const QStringList controlRoles = {"push button",  "toggle button", "slider",    "check box",
                                  "radio button", "spin button",   "combo box", "page tab"};

// Gives the role and description of each offender, so that a failed comparison with an empty list
// shows which controls lack a name. A name of nothing but spaces counts as missing.
QStringList unnamedControls(const QList<AccessibleNode>& tree) {
    QStringList unnamed;
    for (const AccessibleNode& node : tree)
        if (controlRoles.contains(node.role) && node.name.trimmed().isEmpty())
            unnamed << node.role + " (" + node.description + ")";
    return unnamed;
}

// One line per node, indented by its depth, for the message of a failed lookup.
std::string dump(const QList<AccessibleNode>& tree) {
    QStringList lines;
    for (const AccessibleNode& node : tree)
        lines << QString(node.depth, ' ') + node.role + " \"" + node.name + "\" " +
                     node.description;
    return lines.join('\n').toStdString();
}

// The first node in list order whose role and name both match exactly, or null.
const AccessibleNode* find(const QList<AccessibleNode>& tree, const QString& role,
                           const QString& name) {
    for (const AccessibleNode& node : tree)
        if (node.role == role && node.name == name)
            return &node;
    return nullptr;
}

TEST(AccessibilityE2E, EveryControlOfTheWindowAndTheSettingsDialogHasAName) {
    // The buses come before the player because its environment is built from them. Destruction
    // runs the other way, so the player's object goes first.
    SessionBus session;
    AccessibilityBus a11y(session);
    ASSERT_TRUE(a11y.started()) << "no accessibility bus";
    ProcessHome home;
    PelmorProcess pelmor(a11y.with(home.environment()));
    ASSERT_TRUE(pelmor.start({fixture("folder/a1.rm")}));
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());

    QList<AccessibleNode> tree;
    // A window on screen may not be on the accessibility bus yet, so the tree is read until the
    // play button shows up. The last tree read stays in tree for the checks below.
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree("Pelmor");
        return find(tree, "push button", "再生") != nullptr;
    })) << "the window never reached the accessibility bus";

    // A null description means that only role and name are checked, as for the two sliders.
    const struct {
        const char* role;
        const char* name;
        const char* description;
    } named[] = {
        {"push button", "再生", "再生([Enter] 又は [Space])"},
        {"push button", "ポーズ", "ポーズ([Enter] 又は [Space])"},
        {"push button", "停止", "停止(BackSpace)"},
        {"push button", "巻き戻し", "巻き戻し 5倍速(←)  20倍速([Ctrl] + ←)"},
        {"push button", "早送り", "早送り 5倍速(→)  20倍速([Ctrl] + →)"},
        {"push button", "次を再生", "次を再生(↓)"},
        {"push button", "手前を再生", "手前を再生(↑)"},
        // Qt gives toggles the role of a check box.
        {"check box", "常に最前面に表示", "常に最前面に表示(F9)"},
        {"check box", "1つをリピート", "1つをリピート(F10)"},
        {"check box", "すべてリピート", "すべてリピート(F11)"},
        {"push button", "リスト表示切替", "リスト表示切替(F12)"},
        {"slider", "再生位置", nullptr},
        {"slider", "音量", nullptr},
    };
    for (const auto& control : named) {
        const AccessibleNode* node = find(tree, control.role, control.name);
        // A missing control ends the test here, before node is used, and prints the whole tree to
        // show what was there instead.
        ASSERT_NE(node, nullptr) << control.role << " " << control.name << "\n" << dump(tree);
        if (control.description) {
            EXPECT_EQ(node->description, control.description) << control.name;
        }
    }
    // The picture and the folder list say what they are.
    bool picture = false;
    bool list = false;
    for (const AccessibleNode& node : tree) {
        // Matched by name alone, so the role the toolkit gives these two does not matter.
        picture = picture || node.name == "映像";
        list = list || node.name == "フォルダリスト";
    }
    EXPECT_TRUE(picture);
    EXPECT_TRUE(list);
    // Also catches controls that the table above does not list.
    EXPECT_EQ(unnamedControls(tree), QStringList());

    // A toggle says whether it is on.
    x11::key(window, "F10");
    // The key press is handled in another process, so the new state is polled for.
    EXPECT_TRUE(waitUntil([&] {
        const AccessibleNode* repeat = find(a11y.tree("Pelmor"), "check box", "1つをリピート");
        return repeat && repeat->checked;
    }));

    // The settings dialog, every page of it.
    x11::key(window, "alt+o");
    x11::key(window, "s");
    ASSERT_FALSE(x11::waitForWindow(pelmor.pid(), "設定").isEmpty());
    // The dialog's window can appear before its controls reach the bus, so the tree is read afresh
    // until its OK button is there.
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree("Pelmor");
        return find(tree, "push button", "OK") != nullptr;
    }));
    EXPECT_EQ(unnamedControls(tree), QStringList());
}

} // namespace
