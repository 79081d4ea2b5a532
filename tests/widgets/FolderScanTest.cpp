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

class FolderScanWindow : public WindowFixture {
protected:
    void SetUp() override { start(); }
};

// The clip-opened event does not wait for the folder; the list fills when it has been read,
// and names of the folder before are never joined to the new one meanwhile.
TEST_F(FolderScanWindow, TheListFillsAfterTheClipOpenedEvent) {
    const QString first = makeFolder({"a1.rm", "a2.rm"});
    openClip(first + "a2.rm");
    ASSERT_EQ(form->FileList, (QStringList{"a1.rm", "a2.rm"}));

    QTemporaryDir other = mediaFolder();
    writeFile(other.path() + "/b1.rm", "x");
    writeFile(other.path() + "/b2.rm", "x");
    writeFile(other.path() + "/b3.rm", "x");
    player->openClip(other.path() + "/b3.rm", {}, 176, 144);
    EXPECT_EQ(form->CurFile, "b3.rm");
    EXPECT_TRUE(form->folderScan->isPending());
    EXPECT_TRUE(form->FileList.isEmpty());
    EXPECT_EQ(form->ListBox1->count(), 0);

    ASSERT_TRUE(waitUntil([&] { return !form->folderScan->isPending(); }));
    EXPECT_EQ(form->FileList, (QStringList{"b1.rm", "b2.rm", "b3.rm"}));
    EXPECT_EQ(form->ListBox1->count(), 3);
    EXPECT_EQ(form->ListIndex, 2);
    EXPECT_EQ(form->ListBox1->currentEntry(), 2);
}

// A stream that opens while its predecessor's folder is still being read keeps no list.
TEST_F(FolderScanWindow, AStreamOpenedDuringTheScanKeepsTheListEmpty) {
    const QString folder = makeFolder({"a1.rm", "a2.rm"});
    player->openClip(folder + "a1.rm", {}, 176, 144);
    form->OpenSource("http://example.com/live.rm");
    player->openClip("http://example.com/live.rm", {}, 320, 240);
    spin(300);
    EXPECT_FALSE(form->folderScan->isPending());
    EXPECT_TRUE(form->FileList.isEmpty());
    EXPECT_EQ(form->ListBox1->count(), 0);
}

} // namespace
