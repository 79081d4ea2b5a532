#include "LocalWebServer.h"
#include "WindowFixture.h"
#include "playback/FolderListBox.h"
#include "playback/PlayState.h"

#include <QAction>
#include <QFile>

using namespace testing_support;

namespace {

// The window with the real engine: what plays as a stream is a stream, whatever its
// scheme or the letter case it is written in.
class StreamSourceWindow : public WindowFixture {
protected:
    void SetUp() override {
        QFile::copy(fixture("qcif.rm"), served.path() + "/qcif.rm");
        realEngine = true;
        start({}, "[Setting]\nList=1\n");
    }
    // Opens source and waits until its clip plays and the window has taken it in.
    bool plays(const QString& source, bool asStream) {
        form->OpenSource(source);
        return waitUntil([&] {
            return form->player().getPlayState() == PlayState::Playing &&
                   form->MenuList->isEnabled() != asStream &&
                   form->folderPlayback().curFile().endsWith("qcif.rm");
        });
    }

    QTemporaryDir served;
};

TEST_F(StreamSourceWindow, SecureStreamsAndSchemesInCapitalsPlayAsStreams) {
    LocalWebServer web(served.path(), LocalWebServer::Plain);
    LocalWebServer secure(served.path(), LocalWebServer::Secure);
    ASSERT_TRUE(web.listening() && secure.listening());
    const QString local = makeFolder({}) + "qcif.rm";
    QFile::copy(fixture("qcif.rm"), local);
    const QString streams[] = {
        secure.url("qcif.rm"),
        secure.url("qcif.rm").replace("https://", "HTTPS://"),
        web.url("qcif.rm").replace("http://", "Http://"),
    };
    for (const QString& stream : streams) {
        // A local clip first: its folder is listed and repeat-all may run.
        ASSERT_TRUE(plays(local, false)) << boxes.shown.join('\n').toStdString();
        if (!form->MenuRep2->isChecked())
            form->MenuRep2Click();

        ASSERT_TRUE(plays(stream, true))
            << stream.toStdString() << ": " << boxes.shown.join('\n').toStdString();
        EXPECT_TRUE(form->folderPlayback().isStream());
        EXPECT_TRUE(form->ListBox1->isHidden());
        EXPECT_TRUE(form->folderPlayback().fileList().isEmpty());
        EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::Off);
        EXPECT_FALSE(form->MenuRep2->isChecked());
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

} // namespace
