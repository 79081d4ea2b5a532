/*
 * Checks that a menu bar under PelmorStyle has the sizes, item places and pixels that the plain
 * base style gives it with a small style sheet. For each base style, font and width the test
 * builds two bars with the same menus, one with the base style and the sheet, the other with the
 * application's PelmorStyle, and compares them step by step. copyMenus fills both from the real
 * window's bar, and drawnItem renders the highlighted and pressed looks that a grab of an idle bar
 * lacks. The application style is shared by the whole process, so the fixture sets it anew after
 * each test.
 */
#include "app/PelmorStyle.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The style sheet that once kept the menu bar compact: what the style must reproduce.
const QString compactSheet = QStringLiteral("QMenuBar { spacing: 0px; padding: 0px 1px; }"
                                            "QMenuBar::item { padding: 2px 3px; }");

// Gives a bar the window's menus: the same actions, so the same captions, keys and items.
void copyMenus(const QMenuBar& from, QMenuBar& to) {
    for (QAction* action : from.actions()) {
        // A menu is rebuilt as a new one owned by the target bar, but addActions takes no
        // ownership: the items stay the source window's, which must outlive the copy.
        if (const QMenu* menu = action->menu())
            to.addMenu(action->text())->addActions(menu->actions());
        else
            to.addAction(action);
    }
}

// An item of the bar drawn on its own, highlighted or pressed.
QImage drawnItem(const QMenuBar& bar, QAction* action, QStyle::State state) {
    QStyleOptionMenuItem option;
    option.initFrom(&bar);
    // Comes after initFrom, which assigns state and would wipe these flags.
    option.state |= state;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = action->text();
    option.rect = bar.actionGeometry(action);
    option.menuRect = bar.rect();
    QImage image(bar.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; the fill makes those the style leaves alone equal in
    // both images.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // A painter on an image starts with the application's font, not the bar's.
    painter.setFont(bar.font());
    bar.style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, &bar);
    return image;
}

class CompactMenuBar : public WindowFixture {
protected:
    // QApplication owns the style and deletes the one before it, so the last base style tried does
    // not reach later tests.
    void TearDown() override { QApplication::setStyle(new PelmorStyle); }
};

TEST_F(CompactMenuBar, HasTheItemsPlacesAndPixelsTheStyleSheetGaveTheWindowsMenus) {
    start({}, "[Option]\nStatic1=1\nStatic2=1\nCapture=1\n");
    const QMenuBar& windowBar = *form->menuBar();
    // The window's face, and the faces it falls back to in the C and the Japanese locale.
    QFont latin(QStringLiteral("DejaVu Sans"));
    latin.setPixelSize(12);
    QFont japanese(QStringLiteral("Noto Sans CJK JP"));
    japanese.setPixelSize(12);
    for (const char* base : {"Fusion", "Windows"}) {
        QApplication::setStyle(new PelmorStyle(QStyleFactory::create(base)));
        // setStyle on a widget takes no ownership, so this pointer keeps the style alive and is
        // declared outside the loops that create the bars using it.
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(base));
        for (const QFont& font : {form->font(), latin, japanese}) {
            // The narrowest window, one that hides menus behind the arrow, a wide one.
            for (const int width : {320, 200, 640}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3 pixels")
                                 .arg(base, QFontInfo(font).family())
                                 .arg(width)
                                 .toStdString());
                QWidget window;
                window.setFont(font);
                QMenuBar sheet(&window);
                // Without a style of its own the bar would take the application's PelmorStyle, as
                // the second bar does on purpose, and the sheet would lie over that.
                sheet.setStyle(plain.get());
                sheet.setStyleSheet(compactSheet);
                QMenuBar styled(&window);
                for (QMenuBar* bar : {&sheet, &styled}) {
                    copyMenus(windowBar, *bar);
                    bar->resize(width, bar->heightForWidth(width));
                }
                EXPECT_EQ(styled.sizeHint(), sheet.sizeHint());
                EXPECT_EQ(styled.minimumSizeHint(), sheet.minimumSizeHint());
                EXPECT_EQ(styled.size(), sheet.size());
                EXPECT_TRUE(styled.grab().toImage() == sheet.grab().toImage());
                // Stops here on a mismatch, because the loop indexes both lists with the same k.
                ASSERT_EQ(styled.actions().size(), sheet.actions().size());
                for (qsizetype k = 0; k < sheet.actions().size(); ++k) {
                    QAction* before = sheet.actions()[k];
                    QAction* now = styled.actions()[k];
                    EXPECT_EQ(styled.actionGeometry(now), sheet.actionGeometry(before))
                        << now->text().toStdString();
                    for (const QStyle::State state :
                         {QStyle::State(QStyle::State_Selected),
                          QStyle::State_Selected | QStyle::State_Sunken})
                        EXPECT_TRUE(drawnItem(styled, now, state) ==
                                    drawnItem(sheet, before, state))
                            << now->text().toStdString() << " drawn in state " << int(state);
                    // The menus themselves are the base style's, as under the sheet.
                    if (QMenu* menu = now->menu()) {
                        // Needs no null check: copyMenus gave both bars a menu at the same index.
                        QMenu* old = before->menu();
                        // A menu that was never popped up has no fitted size yet, so both are
                        // sized before they are compared and grabbed.
                        menu->adjustSize();
                        old->adjustSize();
                        EXPECT_EQ(menu->size(), old->size()) << now->text().toStdString();
                        EXPECT_TRUE(menu->grab().toImage() == old->grab().toImage())
                            << now->text().toStdString();
                    }
                }
            }
        }
    }
}

} // namespace
