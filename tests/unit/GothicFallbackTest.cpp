/*
 * Checks the list of font families: the wanted name always comes first, and the face matched for
 * Japanese follows only where it adds something.
 */
#include "app/GothicFallback.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(GothicFallbackTest, TheJapaneseFaceFollowsTheNameOnlyWhereItAddsOne) {
    const QString name = QStringLiteral("ＭＳ Ｐゴシック");
    struct Case {
        const char* name;
        FontMatch japanese;
        QStringList families;
    };
    // A match marked false adds no family, whatever its name, and a face equal to the name is not
    // repeated.
    const std::vector<Case> cases = {
        {"a Gothic fallback", {"Noto Sans CJK JP", true}, {name, "Noto Sans CJK JP"}},
        {"the named face installed", {name, true}, {name}},
        {"its English name", {"MS PGothic", true}, {name, "MS PGothic"}},
        {"no Japanese face at all", {"DejaVu Sans", false}, {name}},
        {"nothing found", {"", false}, {name}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gothicFamilies(name, c.japanese), c.families) << c.name;
}

} // namespace
