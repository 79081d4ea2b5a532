#include "playback/FolderScan.h"
#include "WindowFixture.h"
#include "playback/FolderListBox.h"

using namespace testing_support;

namespace {

// The scan itself, on its worker: only the latest request is answered.
TEST(FolderScan, OnlyTheLatestRequestIsDeliveredAndACancelledOneNever) {
    QTemporaryDir one = mediaFolder();
    QTemporaryDir two = mediaFolder();
    writeFile(one.path() + "/b.rm", "x");
    writeFile(one.path() + "/A.rm", "x");
    writeFile(two.path() + "/c.rm", "x");
    FolderScan scan;
    QList<QStringList> delivered;
    QObject::connect(&scan, &FolderScan::finished,
                     [&](const QStringList& list) { delivered << list; });

    scan.start(one.path() + "/", "b.rm", {".rm"});
    scan.start(two.path() + "/", "c.rm", {".rm"});
    EXPECT_TRUE(scan.isPending());
    ASSERT_TRUE(waitUntil([&] { return !scan.isPending(); }));
    spin(50);
    EXPECT_EQ(delivered, (QList<QStringList>{{"c.rm"}}));

    scan.start(one.path() + "/", "b.rm", {".rm"});
    scan.cancel();
    EXPECT_FALSE(scan.isPending());
    spin(200);
    EXPECT_EQ(delivered.size(), 1);

    scan.start(one.path() + "/", "b.rm", {".rm"});
    ASSERT_TRUE(waitUntil([&] { return !scan.isPending(); }));
    EXPECT_EQ(delivered.value(1), (QStringList{"A.rm", "b.rm"}));
}

// Commands that wait for the list run right after it is delivered, in order; a newer
// request or a cancel drops them with the list they waited for.
TEST(FolderScan, WaitingCommandsRunAfterTheListAndGoWithIt) {
    QTemporaryDir folder = mediaFolder();
    writeFile(folder.path() + "/a.rm", "x");
    FolderScan scan;
    QStringList order;
    QObject::connect(&scan, &FolderScan::finished, [&] { order << "listed"; });
    const auto waitFor = [&](const QString& name) {
        scan.whenListed([&order, name] { order << name; });
    };

    scan.start(folder.path() + "/", "a.rm", {".rm"});
    waitFor("dropped by the newer request");
    scan.start(folder.path() + "/", "a.rm", {".rm"});
    waitFor("first");
    waitFor("second");
    ASSERT_TRUE(waitUntil([&] { return !scan.isPending(); }));
    EXPECT_EQ(order, (QStringList{"listed", "first", "second"}));

    order.clear();
    scan.start(folder.path() + "/", "a.rm", {".rm"});
    waitFor("dropped by the cancel");
    scan.cancel();
    spin(200);
    EXPECT_TRUE(order.isEmpty());
}

class FolderScanWindow : public WindowFixture {
protected:
    void SetUp() override { start(); }
};

// The clip-opened event does not wait for the folder; the list fills when it has been read,
// and names of the folder before are never joined to the new one meanwhile.
TEST_F(FolderScanWindow, TheListFillsAfterTheClipOpenedEvent) {
    const QString first = makeFolder({"a1.rm", "a2.rm"});
    openClip(first + "a2.rm");
    ASSERT_EQ(form->folderPlayback().fileList(), (QStringList{"a1.rm", "a2.rm"}));

    QTemporaryDir other = mediaFolder();
    writeFile(other.path() + "/b1.rm", "x");
    writeFile(other.path() + "/b2.rm", "x");
    writeFile(other.path() + "/b3.rm", "x");
    player->openClip(other.path() + "/b3.rm", {}, 176, 144);
    EXPECT_EQ(form->folderPlayback().curFile(), "b3.rm");
    EXPECT_TRUE(form->folderPlayback().isListing());
    EXPECT_TRUE(form->folderPlayback().fileList().isEmpty());
    EXPECT_EQ(form->ListBox1->count(), 0);

    ASSERT_TRUE(waitUntil([&] { return !form->folderPlayback().isListing(); }));
    EXPECT_EQ(form->folderPlayback().fileList(), (QStringList{"b1.rm", "b2.rm", "b3.rm"}));
    EXPECT_EQ(form->ListBox1->count(), 3);
    EXPECT_EQ(form->folderPlayback().listIndex(), 2);
    EXPECT_EQ(form->ListBox1->currentEntry(), 2);
}

// A stream that opens while its predecessor's folder is still being read keeps no list.
TEST_F(FolderScanWindow, AStreamOpenedDuringTheScanKeepsTheListEmpty) {
    const QString folder = makeFolder({"a1.rm", "a2.rm"});
    player->openClip(folder + "a1.rm", {}, 176, 144);
    form->OpenSource("http://example.com/live.rm");
    player->openClip("http://example.com/live.rm", {}, 320, 240);
    spin(300);
    EXPECT_FALSE(form->folderPlayback().isListing());
    EXPECT_TRUE(form->folderPlayback().fileList().isEmpty());
    EXPECT_EQ(form->ListBox1->count(), 0);
}

// A command that comes while the clip's folder is read takes effect once the list is there,
// as if the list had been read when the clip opened.
TEST_F(FolderScanWindow, CommandsWhileTheFolderIsReadTakeEffectWithTheList) {
    const QString folder = makeFolder({"a1.rm", "a2.rm", "a3.rm"});
    struct Case {
        const char* what;
        QByteArray ini;
        std::function<void(TForm1&)> during; // after a1.rm opened, before its list is in
        QStringList sources;                 // names the player is given, in order
        int listIndex;
    };
    const std::vector<Case> cases = {
        {"next", "", [](TForm1& f) { f.MenuTugi1Click(); }, {"a2.rm"}, 1},
        {"previous wraps",
         "[Setting]\nTmae=1\n",
         [](TForm1& f) { f.MenuTmae1Click(); },
         {"a3.rm"},
         2},
        {"two nexts",
         "",
         [](TForm1& f) {
             f.MenuTugi1Click();
             f.MenuTugi1Click();
         },
         {"a2.rm", "a3.rm"},
         2},
        {"the clip ends under repeat-all",
         "",
         [this](TForm1& f) {
             f.MenuRep2Click();
             player->closeClip();
         },
         {"a2.rm"},
         1},
        {"next, then the clip's own end under repeat-all: one step",
         "",
         [this](TForm1& f) {
             f.MenuRep2Click();
             f.MenuTugi1Click();
             player->closeClip();
         },
         {"a2.rm"},
         1},
        {"the clip's end under repeat-all, then next",
         "",
         [this](TForm1& f) {
             f.MenuRep2Click();
             player->closeClip();
             f.MenuTugi1Click();
         },
         {"a2.rm", "a3.rm"},
         2},
        {"next, then stop",
         "",
         [](TForm1& f) {
             f.MenuTugi1Click();
             f.MenuStopClick();
         },
         {},
         0},
        {"next, then another clip",
         "",
         [&](TForm1& f) {
             f.MenuTugi1Click();
             f.OpenSource(folder + "a3.rm");
         },
         {"a3.rm"},
         0},
    };
    for (const Case& c : cases) {
        testing_support::writeFile(iniPath(), c.ini);
        start();
        player->openClip(folder + "a1.rm", {}, 176, 144);
        ASSERT_TRUE(form->folderPlayback().isListing()) << c.what;
        c.during(*form);
        ASSERT_TRUE(waitUntil([&] { return !form->folderPlayback().isListing(); })) << c.what;
        spin(20);
        QList<MediaSource> expected;
        for (const QString& name : c.sources)
            expected << MediaSource::localFile(folder + name);
        EXPECT_EQ(player->sources, expected) << c.what;
        EXPECT_EQ(form->folderPlayback().listIndex(), c.listIndex) << c.what;
        EXPECT_EQ(form->ListBox1->currentEntry(), c.listIndex) << c.what;
    }
}

// The same folder read again keeps its entries shown meanwhile: a click on one plays it,
// and the mark goes to it, not to the clip the reading began for.
TEST_F(FolderScanWindow, AClickWhileTheFolderIsReadAgainPlaysTheEntryClicked) {
    const QString folder = makeFolder({"a1.rm", "a2.rm", "a3.rm"});
    openClip(folder + "a1.rm");
    form->OpenSource(folder + "a3.rm");
    player->openClip(folder + "a3.rm", {}, 176, 144);
    ASSERT_TRUE(form->folderPlayback().isListing());
    ASSERT_EQ(form->ListBox1->entry(1), "a2.rm");
    player->sources.clear();
    form->ListBox1Click(1);
    ASSERT_TRUE(waitUntil([&] { return !form->folderPlayback().isListing(); }));
    EXPECT_EQ(player->sources, QList{MediaSource::localFile(folder + "a2.rm")});
    EXPECT_EQ(form->folderPlayback().listIndex(), 1);
    EXPECT_EQ(form->ListBox1->currentEntry(), 1);
}

} // namespace
