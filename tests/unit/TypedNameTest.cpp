#include "app/launch/TypedName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(TypedName, ARelativeNameMeansTheFileInTheFolderWhereItWasTyped) {
    const struct {
        const char* argument;
        const char* folder;
        const char* absolute;
    } cases[] = {
        {"clip.rm", "/home/me/Videos", "/home/me/Videos/clip.rm"},
        {"./clip.rm", "/home/me/Videos", "/home/me/Videos/clip.rm"},
        {"sub//./clip.rm", "/home/me/Videos/", "/home/me/Videos/sub/clip.rm"},
        {"../clip.rm", "/home/me/Videos", "/home/me/Videos/../clip.rm"},
        {"my clip 動画.rm", "/home/me/a b", "/home/me/a b/my clip 動画.rm"},
        {"-", "/home/me", "/home/me/-"},
        {"--odd.rm", "/home/me", "/home/me/--odd.rm"},
        {"sub/", "/home/me", "/home/me/sub/"},
        {".", "/", "/"},
        {"C:\\clips\\a.rm", "/home/me", "/home/me/C:\\clips\\a.rm"},
        // What is no relative name stays as it was.
        {"/srv/clip.rm", "/home/me", "/srv/clip.rm"},
        {"//srv/./clip.rm", "/home/me", "//srv/./clip.rm"},
        {"http://example.com/a.rm", "/home/me", "http://example.com/a.rm"},
        {"HTTP://example.com/a.rm", "/home/me", "HTTP://example.com/a.rm"},
        {"rtsp://example.com/a.rm", "/home/me", "rtsp://example.com/a.rm"},
        {"file:///srv/a.rm", "/home/me", "file:///srv/a.rm"},
        {"a+b.c-d://h/a.rm", "/home/me", "a+b.c-d://h/a.rm"},
        // Names that only look like URLs are relative names.
        {"1http://h/a.rm", "/home/me", "/home/me/1http:/h/a.rm"},
        {"sub/http://h/a.rm", "/home/me", "/home/me/sub/http:/h/a.rm"},
        {"http:/h/a.rm", "/home/me", "/home/me/http:/h/a.rm"},
        {"動画://a.rm", "/home/me", "/home/me/動画:/a.rm"},
        {"", "/home/me", ""},
        // An unknown folder leaves the name to the one who opens it.
        {"clip.rm", "", "clip.rm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(absoluteArgument(c.argument, c.folder), c.absolute);
    }
}

// A folder reached through a link is named as the shell names it, as long as $PWD is true.
TEST(TypedName, TheTypingFolderIsTheShellsNameForTheCurrentFolder) {
    QTemporaryDir dir;
    const QString real = dir.path() + "/real";
    const QString link = dir.path() + "/link";
    ASSERT_TRUE(QDir().mkpath(real + "/other"));
    ASSERT_TRUE(QFile::link(real, link));
    char* saved = ::get_current_dir_name();
    const char* savedPwd = std::getenv("PWD");
    const std::string restorePwd = savedPwd ? savedPwd : "";

    ASSERT_EQ(::chdir(link.toUtf8().constData()), 0);
    ::setenv("PWD", link.toUtf8().constData(), 1);
    EXPECT_EQ(typingFolder(), link.toStdString());
    // A $PWD left from another folder is not believed.
    ::setenv("PWD", (real + "/other").toUtf8().constData(), 1);
    EXPECT_EQ(typingFolder(), QDir(real).canonicalPath().toStdString());
    ::unsetenv("PWD");
    EXPECT_EQ(typingFolder(), QDir(real).canonicalPath().toStdString());

    EXPECT_EQ(::chdir(saved), 0);
    std::free(saved);
    if (savedPwd)
        ::setenv("PWD", restorePwd.c_str(), 1);
}

} // namespace
