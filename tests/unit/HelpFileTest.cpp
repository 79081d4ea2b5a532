#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString helpFile() {
    return QFileInfo(pelmorBinary()).absolutePath() + "/Pelmor.chm";
}

// Runs chmls (fp-utils, beside chmcmd) and gives its output.
QString chmls(const QStringList& arguments) {
    QProcess process;
    process.start("chmls", arguments);
    EXPECT_TRUE(process.waitForFinished(10000)) << "chmls did not run";
    EXPECT_EQ(process.exitCode(), 0);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString extract(const QString& name, const QTemporaryDir& into) {
    const QString saved = into.path() + "/" + name;
    chmls({"extract", helpFile(), "/" + name, saved});
    return QString::fromUtf8(readFile(saved));
}

TEST(HelpFileTest, IsACompiledHelpFileBesideTheProgram) {
    QFile file(helpFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << helpFile().toStdString();
    EXPECT_EQ(file.read(4), "ITSF");
}

TEST(HelpFileTest, EveryPageTheContentsAndTheFirstPageNameIsInside) {
    const QStringList inside = chmls({"-n", "list", helpFile()}).split('\n');
    QTemporaryDir work;
    const QString first = extract("index.html", work);
    EXPECT_TRUE(first.contains("Pelmor ヘルプ"));
    const QString contents = extract("Pelmor.hhc", work);

    QStringList named;
    static const QRegularExpression link(R"re((?:href|value)="([a-z]+\.html)")re");
    for (const QString& text : {first, contents})
        for (const auto& match : link.globalMatch(text))
            named << match.captured(1);
    named.removeDuplicates();
    EXPECT_GE(named.size(), 7);
    for (const QString& page : named) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(inside.contains("/" + page));
        EXPECT_FALSE(extract(page, work).isEmpty());
    }
    // The key page lists the keys, F1 included.
    EXPECT_TRUE(extract("keys.html", work).contains("F1"));
}

} // namespace
