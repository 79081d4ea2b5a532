/*
 * Runs the folder picker through Qt's own folder window and checks the path it leaves in
 * FolderName. Since Execute blocks while the window is open, the fixture's execute queues a timer
 * first; it finds the active window and hands it to the test's action. Accepting fills FolderName
 * and cancelling empties it, while Root only sets where the window starts.
 */
#include "dialogs/FolderDlg.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The OK button: QFileDialog keeps its own accept protected, QDialog's leads to it.
void accept(QDialog& dialog) {
    dialog.accept();
}

class FolderDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt's own folder window, which a test can drive; a desktop one would block.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QDir(folder.path()).mkpath("music/live");
        owner.show();
    }

    // Runs Execute, answering the folder window with act; a window that act leaves open is
    // cancelled, so a failing test ends.
    bool execute(const std::function<void(QFileDialog&)>& act) {
        shownDialogs = 0;
        // Has to be queued before Execute, whose event loop is what lets it fire.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modal folder window";
                return;
            }
            ++shownDialogs;
            EXPECT_EQ(dialog->parentWidget(), &owner);
            // Bound to the dialog, so the timer goes with it if act has already closed the window.
            QTimer::singleShot(5000, dialog, &QDialog::reject);
            act(*dialog);
        });
        const bool chosen = picker.Execute();
        EXPECT_EQ(shownDialogs, 1);
        return chosen;
    }
    // The path is captured by value because the returned function runs after the argument may be
    // gone.
    static std::function<void(QFileDialog&)> choose(const QString& path) {
        return [path](QFileDialog& dialog) {
            dialog.setDirectory(path);
            accept(dialog);
        };
    }

    QTemporaryDir folder;
    QWidget owner;
    // Declared after owner so that it is destroyed first; a parent still holding it would try to
    // delete a member.
    TFolderDlg picker{&owner};
    int shownDialogs = 0;
};

TEST_F(FolderDlgTest, StartsEmpty) {
    EXPECT_EQ(picker.Root, "");
    EXPECT_EQ(picker.FolderName, "");
    EXPECT_EQ(picker.parent(), &owner);
}

// "/" is itself the separator and stays; any other folder comes back without one at its end.
TEST_F(FolderDlgTest, ChosenFolderComesBackWithASeparatorOnlyAtARoot) {
    struct Case {
        QString chosen;
        QString expected;
    };
    const QString music = folder.path() + "/music/live";
    const std::vector<Case> cases = {
        {music, music},
        {"/", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        EXPECT_TRUE(execute(choose(c.chosen)));
        EXPECT_EQ(picker.FolderName, c.expected);
    }
}

TEST_F(FolderDlgTest, CancelClearsAnEarlierChoice) {
    ASSERT_TRUE(execute(choose(folder.path())));
    ASSERT_EQ(picker.FolderName, folder.path());
    EXPECT_FALSE(execute([](QFileDialog& dialog) { dialog.reject(); }));
    // An earlier result must not remain, or a caller reading only FolderName would take the cancel
    // for a choice.
    EXPECT_EQ(picker.FolderName, "");
}

TEST_F(FolderDlgTest, RootIsSelectedWhenTheWindowOpens) {
    // Given with a trailing slash on purpose: the window opens there all the same, the result has
    // none, and Root keeps its text.
    picker.Root = folder.path() + "/music/";
    QString opened;
    EXPECT_TRUE(execute([&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        accept(dialog);
    }));
    EXPECT_EQ(opened, folder.path() + "/music");
    EXPECT_EQ(picker.FolderName, folder.path() + "/music");
    EXPECT_EQ(picker.Root, folder.path() + "/music/");
}

} // namespace
