#include "TestSupport.h"
#include "playback/EngineStart.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Locales made for this test alone, so that a decimal comma is there to be found.
class NumbersAsC : public testing::Test {
protected:
    static void SetUpTestSuite() {
        locales = new QTemporaryDir;
        for (const char* source : {"de_DE", "ja_JP", "en_US"}) {
            const QString notMade = compileLocale(locales->path(), source);
            ASSERT_TRUE(notMade.isEmpty()) << notMade.toStdString();
        }
        qputenv("LOCPATH", locales->path().toLocal8Bit());
    }
    static void TearDownTestSuite() {
        qunsetenv("LOCPATH");
        delete locales;
    }
    static QTemporaryDir* locales;
};

QTemporaryDir* NumbersAsC::locales = nullptr;

TEST_F(NumbersAsC, OnlyADecimalCommaReadsNumbersOtherwise) {
    const struct {
        const char* locale;
        bool asC;
    } cases[] = {
        {"C", true},
        {"C.UTF-8", true},
        {"ja_JP.UTF-8", true},
        // A thousands separator of its own does not matter: numbers are read without it.
        {"en_US.UTF-8", true},
        {"de_DE.UTF-8", false},
        // Not there: setting it fails and "C" stays.
        {"xx_NOWHERE.UTF-8", true},
    };
    for (const auto& item : cases)
        EXPECT_EQ(readsNumbersAsC(item.locale), item.asC) << item.locale;
}

TEST_F(NumbersAsC, TheEnvironmentsLocaleIsReadFromItsVariables) {
    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray numeric = qgetenv("LC_NUMERIC");
    qunsetenv("LC_ALL");
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    EXPECT_FALSE(readsNumbersAsC(""));
    // LC_ALL comes before every category's own variable.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    EXPECT_TRUE(readsNumbersAsC(""));
    qputenv("LC_ALL", all);
    if (all.isNull())
        qunsetenv("LC_ALL");
    qputenv("LC_NUMERIC", numeric);
    if (numeric.isNull())
        qunsetenv("LC_NUMERIC");
}

} // namespace
