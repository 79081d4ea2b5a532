/*
 * Drives the file chooser dialog with key and mouse events and by direct calls, checking what it
 * lists, where it navigates and which source reaches the player. The fixture builds a media folder
 * on disk and starts the main window with settings that point at it. Tests of the modal dialog go
 * through openChooser, which queues a callback before the Open command blocks. The others
 * construct a TForm4 from the main window's fileChooserContext and use it without that command.
 * Full listings are compared with the shared mainEntries, so a change to the files made in SetUp
 * has to be matched there.
 */
#include "WindowFixture.h"
#include "dialogs/Unit4.h"
#include "playback/FileNameCodec.h"
#include "playback/FolderListBox.h"
#include "playback/Winding.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// A media folder with hidden entries, sub-folders (one named like a clip) and files that
// are not on the extension list.
class FileChooserTest : public WindowFixture {
protected:
    // Ends in a slash, so names can be appended directly and the string can be compared with
    // BrowseDir as it is.
    QString folder;
    void SetUp() override {
        folder = media.path() + "/";
        // The mixed case shows that both the extension match and the sorting ignore case.
        // .hidden.rm has a listed extension, so only its leading dot keeps it out; notes.txt is
        // left out by its extension.
        for (const char* name : {"b.rm", "A.mp3", "Clip.RM", "x.wav", "notes.txt", ".hidden.rm"})
            writeFile(folder + name, "x");
        // live.rm is a folder here: it has to appear among the folders although its name would
        // pass the extension list.
        for (const char* name : {"sub", "live.rm", ".hiddendir"})
            QDir().mkpath(folder + name);
        writeFile(folder + "sub/s1.rm", "x");
        writeFile(folder + ".hiddendir/h.rm", "x");
        // With FoldOn=1 the chooser starts in FoldName whatever clip is open, which puts every
        // openChooser test in this folder.
        start({}, "[Setting]\nExtList=.rm;.mp3;.wav\n[Option]\nFoldDlg=1\nFoldName=" +
                      folder.toUtf8() + "\nFoldOn=1\n");
        form->show();
    }

    // Runs the Open command; while its chooser is shown, during() acts on it. The chooser
    // is closed afterwards if during() left it open.
    void openChooser(const std::function<void(TForm4&)>& during) {
        // A failed ASSERT in the callback leaves only the callback, not openChooser, so this flag
        // tells afterwards whether during() was reached.
        bool ran = false;
        // Queued before Open1Click because that call does not return until the chooser closes; the
        // timer fires inside the dialog's event loop. The captured references stay valid for the
        // same reason.
        QTimer::singleShot(0, form.get(), [&] {
            auto* chooser = form->findChild<TForm4*>();
            ASSERT_NE(chooser, nullptr);
            ran = true;
            during(*chooser);
            if (chooser->isVisible())
                chooser->reject();
        });
        form->Open1Click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(form->findChild<TForm4*>(), nullptr) << "the chooser is released";
        EXPECT_FALSE(form->DialogOpen);
    }

    // The rows from top to bottom with the parent entry at index 0, so an index in this list is
    // also the row number that doubleClick and setCurrentRow take.
    static QStringList entries(const TForm4& chooser) {
        QStringList texts;
        for (int i = 0; i < chooser.ListBox1->count(); ++i)
            texts << chooser.ListBox1->item(i)->text();
        return texts;
    }
    // Reads the selection rather than the current row, as a list widget can have a current row
    // with nothing selected.
    static QStringList selected(const TForm4& chooser) {
        QStringList texts;
        for (const QListWidgetItem* item : chooser.ListBox1->selectedItems())
            texts << item->text();
        return texts;
    }
    // sendEvent delivers at once, so the effects can be checked on return. The release is sent
    // even when the press closed the dialog, so the target has to outlive its closing.
    static void press(QObject* target, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
    static void pressKeys(const TForm4& chooser, const std::vector<int>& keys) {
        for (const int key : keys)
            press(chooser.ListBox1, key);
    }
    // Item views get their mouse events through the viewport, and visualItemRect is in viewport
    // coordinates, so the point needs no conversion for the local position.
    static void doubleClick(const TForm4& chooser, int row) {
        QWidget* viewport = chooser.ListBox1->viewport();
        const QPoint at = chooser.ListBox1->visualItemRect(chooser.ListBox1->item(row)).center();
        // A double click arrives as press, release, double click, release; the third event takes
        // the place of a second press.
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event, so a release reports no button
            // held.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
};

// Parent first, then folders, then files, each group sorted without regard to case. Tests rely on
// the row numbers: sub is 2, b.rm is 4 and Clip.RM is 5.
const QStringList mainEntries = {"../", "live.rm", "sub", "A.mp3", "b.rm", "Clip.RM", "x.wav"};

TEST_F(FileChooserTest, ShowsTheParentTheVisibleFoldersAndTheListedFiles) {
    openChooser([&](TForm4& chooser) {
        EXPECT_TRUE(form->DialogOpen);
        EXPECT_TRUE(chooser.isModal());
        EXPECT_EQ(chooser.windowTitle(), "ファイルの選択");
        EXPECT_EQ(chooser.frameGeometry(), QRect(0, 0, 200, 400));
        EXPECT_EQ(chooser.ListBox1->geometry(), chooser.rect());
        EXPECT_EQ(chooser.BrowseDir, folder);
        EXPECT_EQ(entries(chooser), mainEntries);
        // Neither list holds the parent entry, so rows are offset against them: b.rm in row 4 is
        // FileNames[4 - 1 - 2], that is FileNames[1].
        EXPECT_EQ(chooser.DirNames, (QStringList{"live.rm", "sub"}));
        EXPECT_EQ(chooser.FileNames, (QStringList{"A.mp3", "b.rm", "Clip.RM", "x.wav"}));
        EXPECT_TRUE(selected(chooser).isEmpty());
    });
    // The helper has rejected the chooser by now: leaving it without a choice opens nothing and
    // asks nothing.
    EXPECT_TRUE(player->sources.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(FileChooserTest, WalksIntoFoldersAndBackWithKeysAndTheMouse) {
    // cleanPath resolves the ".." in the text and drops the trailing slash, so the slash is added
    // again: "/tmp/x/" gives "/tmp/".
    const QString above = QDir::cleanPath(folder + "..") + "/";
    openChooser([&](TForm4& chooser) {
        // Home goes to row 0 and two Downs lead to row 2.
        pressKeys(chooser, {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down});
        ASSERT_EQ(selected(chooser), QStringList{"sub"});
        press(chooser.ListBox1, Qt::Key_Return);
        EXPECT_EQ(chooser.BrowseDir, folder + "sub/");
        EXPECT_EQ(entries(chooser), (QStringList{"../", "s1.rm"}));
        // Entering a folder leaves nothing selected, so a second Enter cannot open an entry by
        // accident.
        EXPECT_TRUE(selected(chooser).isEmpty());

        // Left goes up whatever is selected; Enter and Right with nothing selected do nothing.
        pressKeys(chooser, {Qt::Key_End, Qt::Key_Left});
        EXPECT_EQ(chooser.BrowseDir, folder);
        EXPECT_EQ(entries(chooser), mainEntries);
        pressKeys(chooser, {Qt::Key_Return, Qt::Key_Right});
        EXPECT_EQ(chooser.BrowseDir, folder);
        EXPECT_TRUE(chooser.isVisible());

        // Row 2 is sub, the same folder the keys entered above.
        doubleClick(chooser, 2);
        EXPECT_EQ(chooser.BrowseDir, folder + "sub/");
        pressKeys(chooser, {Qt::Key_Home, Qt::Key_Right}); // the parent entry
        EXPECT_EQ(chooser.BrowseDir, folder);
        pressKeys(chooser, {Qt::Key_Home, Qt::Key_Return});
        EXPECT_EQ(chooser.BrowseDir, above);
        // The folder above may hold other things, so only this folder's own name is looked for.
        EXPECT_TRUE(entries(chooser).contains(QDir(folder).dirName()));

        press(chooser.ListBox1, Qt::Key_Escape);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
    });
    EXPECT_TRUE(player->sources.isEmpty());
}

TEST_F(FileChooserTest, ChoosingAFileAsksWhileRepeatIsOnAndOpensItThroughTheMainWindow) {
    // Repeat is what makes the chooser ask before it opens a file; the second half of the test
    // shows the same choice without it.
    form->MenuRep2Click();
    ASSERT_EQ(form->folderPlayback().repeatMode(), Repeat::All);
    // The confirmation is answered with no until this is switched to true below.
    boxes.answer = false;
    openChooser([&](TForm4& chooser) {
        // Four Downs from row 0 reach row 4, past the parent and both folders.
        pressKeys(chooser, {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
        ASSERT_EQ(selected(chooser), QStringList{"b.rm"});
        press(chooser.ListBox1, Qt::Key_Return);
        EXPECT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown.value(0).startsWith("confirm|確認 - Pelmor|"));
        // Declined: the chooser stays as it was.
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(chooser.BrowseDir, folder);
        EXPECT_EQ(selected(chooser), QStringList{"b.rm"});
        EXPECT_TRUE(player->sources.isEmpty());
        EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::All);

        boxes.answer = true;
        // The entry is still selected after the refusal, so Right alone repeats the choice and
        // shows that it opens a file as Enter does.
        press(chooser.ListBox1, Qt::Key_Right);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_TRUE(form->DialogOpen) << "until the chooser is released";
    });
    EXPECT_EQ(player->sources, QList{MediaSource::localFile(folder + "b.rm")});
    // Agreeing to the question turns repeat off, which is why the next chooser opens its file
    // without asking.
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::Off);
    EXPECT_FALSE(form->MenuRep2->isChecked());

    // Without repeat a double click opens at once.
    boxes.shown.clear();
    openChooser([&](TForm4& chooser) {
        doubleClick(chooser, 5);
        EXPECT_FALSE(chooser.isVisible());
    });
    // Index 0 still holds b.rm from the first run. value() yields an empty source instead of
    // reading out of range if nothing was opened.
    EXPECT_EQ(player->sources.value(1), MediaSource::localFile(folder + "Clip.RM"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(FileChooserTest, TheKeyHookLeavesTheChoosersKeysAlone) {
    // An open clip gives the hook's keys something to act on. The logs are cleared afterwards so
    // that only what the keys cause is counted.
    openClip(folder + "b.rm");
    player->sources.clear();
    player->calls.clear();
    // Right is sent first, while nothing is selected; after Up or Down it could open the entry
    // they had selected.
    openChooser([&](TForm4& chooser) {
        // Delivered as X does: to the chooser's window, which the hook watches.
        for (const int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
            press(chooser.windowHandle(), key);
        EXPECT_FALSE(form->winding().rewinding());
        EXPECT_FALSE(form->winding().forwarding());
        EXPECT_TRUE(player->calls.isEmpty());
        EXPECT_TRUE(player->sources.isEmpty());
    });
    // Closed again, the hook acts: Down plays the next entry of the folder list.
    press(form->windowHandle(), Qt::Key_Down);
    // The main window's list holds the files only, sorted as A.mp3, b.rm, Clip.RM, x.wav, so
    // Clip.RM follows b.rm.
    EXPECT_EQ(player->sources, QList{MediaSource::localFile(folder + "Clip.RM")});
}

// With FoldOn the configured folder is taken even when it is empty. Without it the current clip's
// folder comes first, then FoldName, then the folder in exeDir. The paths are compared as text, so
// /fold/ and /cur/ need not exist.
TEST_F(FileChooserTest, StartsInTheFirstFolderOfTheRules) {
    struct Case {
        bool foldOn;
        QString foldName;
        QString curDir;
        QString browseDir;
    };
    const QString exeDir = dir.path() + "/";
    const std::vector<Case> cases = {
        {true, "/fold/", "/cur/", "/fold/"},
        {true, "", "/cur/", ""},
        {false, "/fold/", "/cur/", "/cur/"},
        {false, "/fold/", "", "/fold/"},
        {false, "", "", exeDir},
    };
    for (const Case& c : cases) {
        form->settings.FoldOn = c.foldOn;
        form->settings.FoldName = c.foldName;
        // The current clip's folder, as the engine reports a clip there.
        player->openClip(c.curDir + "clip.rm");
        // Confirms the premise of each case: "/cur/clip.rm" gives "/cur/", and a bare "clip.rm"
        // gives an empty folder.
        ASSERT_EQ(form->folderPlayback().curDir(), c.curDir);
        // Built anew for each case, after the settings and the clip are in place, because the
        // start folder is settled during construction.
        const TForm4 chooser(form->fileChooserContext(), form.get());
        EXPECT_EQ(chooser.BrowseDir, c.browseDir) << c.foldName.toStdString() << c.foldOn;
    }
}

TEST_F(FileChooserTest, FolderTextsAsTypedMissingFoldersAndTheWorkingFolder) {
    // Not shown or run: ListFolder, OpenSelected and GoUp work on the list without the dialog's
    // event loop.
    TForm4 chooser(form->fileChooserContext(), form.get());
    // Without its separator: the parent's entries beginning with the text's last part,
    // opened where they are.
    chooser.BrowseDir = folder + "su";
    chooser.ListFolder();
    // "su" has no trailing slash, so it acts as a prefix within the parent folder: sub matches,
    // live.rm does not.
    EXPECT_EQ(entries(chooser), (QStringList{"../", "sub"}));
    chooser.ListBox1->setCurrentRow(1);
    // The entry is resolved against the parent folder, not against the typed text, so the result
    // is "sub/" and not "su/sub/".
    chooser.OpenSelected();
    EXPECT_EQ(chooser.BrowseDir, folder + "sub/");
    EXPECT_EQ(entries(chooser), (QStringList{"../", "s1.rm"}));

    chooser.BrowseDir = folder + "missing/";
    chooser.ListFolder();
    // The parent entry remains even for a folder that cannot be read, so the user can still get
    // out.
    EXPECT_EQ(entries(chooser), QStringList{"../"});

    // An empty BrowseDir lists the process's working folder. That is shared by all tests in the
    // process, so it is put back before the result is checked.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder + "sub"));
    chooser.BrowseDir.clear();
    chooser.ListFolder();
    QDir::setCurrent(before);
    EXPECT_EQ(entries(chooser), (QStringList{"../", "s1.rm"}));

    chooser.BrowseDir = "/";
    // The root has no parent, so going up leaves the path as it was.
    chooser.GoUp();
    EXPECT_EQ(chooser.BrowseDir, "/");
}

TEST_F(FileChooserTest, OpensFilesInFoldersWhoseNamesAreNotUtf8) {
    // 0x95 cannot begin a UTF-8 sequence, and 0x5c is also the ASCII backslash, so the name must
    // survive both decoding and path handling.
    const QByteArray sjis = "\x95\x5c"; // "表" in Shift-JIS
    const QByteArray inside = QFile::encodeName(folder) + sjis;
    // Made with POSIX calls because they take the raw bytes, without a conversion through QString.
    ASSERT_EQ(::mkdir(inside.constData(), 0755), 0);
    // If open fails, close gets -1 and fails too, so one check covers both calls.
    ASSERT_EQ(::close(::open((inside + "/s.rm").constData(), O_CREAT | O_WRONLY, 0644)), 0);
    TForm4 chooser(form->fileChooserContext(), form.get());
    chooser.ListFolder();
    const QString name = decodeFileName(sjis);
    const int row = int(entries(chooser).indexOf(name));
    // Rules out both -1, the name not being listed, and 0, the parent entry.
    ASSERT_GT(row, 0);
    chooser.ListBox1->setCurrentRow(row);
    chooser.OpenSelected();
    EXPECT_EQ(entries(chooser), (QStringList{"../", "s.rm"}));
    chooser.ListBox1->setCurrentRow(1);
    chooser.OpenSelected();
    ASSERT_EQ(player->sources.size(), 1);
    ASSERT_FALSE(player->sources[0].isUrl());
    // Encoding the source's text has to give back the exact bytes on disk, or the player could not
    // find the file.
    EXPECT_EQ(encodeFileName(player->sources[0].text), inside + "/s.rm");
    ::unlink((inside + "/s.rm").constData());
    ::rmdir(inside.constData());
}

TEST_F(FileChooserTest, EachEntryIsDrawnWithItsPicture) {
    TForm4 chooser(form->fileChooserContext(), form.get());
    chooser.show();
    ASSERT_EQ(entries(chooser), mainEntries);
    // Clips use the pictures of the main window's list; folders, the parent entry and other files
    // use the chooser's own ImageList1.
    const QPixmap rm = form->ListBox1->picture(ListPicture::RealMedia);
    const QPixmap mp3 = form->ListBox1->picture(ListPicture::Mp3);
    // A null picture would draw nothing, and the comparison below would then pass on an empty
    // background.
    for (const QPixmap& picture :
         {rm, mp3, chooser.ImageList1[0], chooser.ImageList1[1], chooser.ImageList1[2]})
        ASSERT_FALSE(picture.isNull());
    // One picture for each row of mainEntries. live.rm gets the folder picture despite its name,
    // and x.wav the one for other files.
    const std::vector<QPixmap> expected = {
        chooser.ImageList1[1], chooser.ImageList1[0], chooser.ImageList1[0], mp3, rm, rm,
        chooser.ImageList1[2]};
    spin(50);
    // The list with its frame: a grab of the viewport alone does not run the view's painting.
    const QImage drawn = chooser.ListBox1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The grab includes the frame while visualItemRect counts from the viewport, so this offset
    // has to be added to each row.
    const QPoint origin = chooser.ListBox1->viewport()->pos();
    const QColor base = chooser.ListBox1->palette().color(QPalette::Base);
    for (int row = 0; row < int(expected.size()); ++row) {
        QImage want(16, 16, QImage::Format_ARGB32);
        // The picture is painted over the list's background colour so that transparent pixels
        // match what the list shows.
        want.fill(base);
        QPainter(&want).drawPixmap(0, 0, expected[row]);
        const QRect rect = chooser.ListBox1->visualItemRect(chooser.ListBox1->item(row));
        EXPECT_EQ(rect.height(), 16);
        // The inner part: a focus frame may be drawn along the entry's edges.
        const QRect inner(1, 1, 14, 14);
        // Leaves out a one-pixel border and compares pixels 1 to 14 in both directions. Both
        // images are ARGB32, so equality depends on the pixels alone.
        EXPECT_EQ(drawn.copy(inner.translated(origin + rect.topLeft())), want.copy(inner))
            << mainEntries[row].toStdString();
    }
}

} // namespace
