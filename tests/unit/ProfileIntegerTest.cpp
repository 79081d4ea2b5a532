/*
 * Runs a table of texts through profileInteger and compares each result with the expected number
 * or with the default passed in. The rows cover decimal, the hex prefixes 0x, 0X and $, signs,
 * blanks and both ends of the 32-bit range.
 */
#include "app/ProfileInteger.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ProfileIntegerTest, ReadsHexDecimalOrTheDefault) {
    struct Case {
        QString text;
        int expected;
    };
    // No row spells -7 as a number, so a result of def can only come from the fallback.
    const int def = -7;
    const std::vector<Case> cases = {
        {"150", 150},
        {"0x96", 150},
        {"0X96", 150},
        {"$96", 150},
        {"$fF", 255},
        {"0x0", 0},
        {"00012", 12},
        {"-5", -5},
        {"+5", 5},
        {"-$10", -16},
        {"  7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"", def},
        {"abc", def},
        {"0x", def},
        {"$", def},
        {"-", def},
        {"0x-1", def},
        {"0x 5", def},
        {"7 ", def},
        {"1.5", def},
        {"12abc", def},
        {"2147483648", def},
        {"-2147483649", def},
        {"$100000000", def},
        {"１２", def},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profileInteger(c.text, def), c.expected) << c.text.toStdString();
}

} // namespace
