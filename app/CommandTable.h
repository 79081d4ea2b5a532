#pragma once

#include "view/ZoomRules.h"

#include <QKeySequence>
#include <QList>
#include <optional>
#include <span>

class QAction;
class QToolButton;
class TForm1;
struct Settings;

// Where an item of the command table stands.
enum class ItemPlace {
    // The menus of the menu bar.
    File1,
    Show1,
    Opti1,
    Help1,
    // A command in the menu bar itself.
    MenuBar,
    // On the window and in no menu: the item only carries a second shortcut.
    Hidden,
    // The picture's right-click menu.
    PopupMenu1,
};

// One item of a menu, or a separator: what it shows, which keys run it, what it runs and
// when it is offered. The window's menus, its right-click menu and its shortcuts are built
// from these rows, and the window keeps each item in the member of its layout name.
struct CommandItem {
    const char* name; // the layout name ("MenuRep2", "N5")
    ItemPlace place;
    QAction* TForm1::*item = nullptr; // none: a separator
    const char* caption = "";
    void (TForm1::*handler)() = nullptr;
    QList<QKeySequence> keys = {};
    // The keys are given by SetupMenusAndControls at start, not with the item.
    bool keysAtStart = false;
    bool checkable = false; // carries a check mark, which the handler sets
    bool enabledAtFirst = true;
    // The setting that offers the item: a visible item is shown and enabled, a hidden one
    // enabled, exactly while it is on. None: always offered.
    bool Settings::*offeredBy = nullptr;
    // The toolbar buttons that run the same handler.
    QList<QToolButton* TForm1::*> buttons = {};
    // The size row the item belongs to, enabled and disabled with the display mode.
    std::optional<ZoomRow> sizeRow = {};

    bool isSeparator() const { return item == nullptr; }
};

// Every item in the order the window shows them: the menu bar's menus and its own command,
// the hidden items among them, then the right-click menu.
std::span<const CommandItem> commandTable();

// Whether the settings offer the item now.
bool isOffered(const CommandItem& command, const Settings& settings);
