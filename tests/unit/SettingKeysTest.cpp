#include "app/SettingKeys.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace {

const char* nameOf(const SettingKey& key) {
    return std::visit([](const auto& k) { return k.name; }, key);
}

// The profile file finds sections and keys whatever their letter case, so two keys that
// differ only in case would share one line.
bool shareALine(const SettingKey& a, const SettingKey& b) {
    return std::visit(
        [](const auto& x, const auto& y) {
            return QString(x.section).compare(y.section, Qt::CaseInsensitive) == 0 &&
                   QString(x.name).compare(y.name, Qt::CaseInsensitive) == 0;
        },
        a, b);
}

bool fillTheSameField(const SettingKey& a, const SettingKey& b) {
    return std::visit(
        [](const auto& x, const auto& y) {
            if constexpr (std::is_same_v<decltype(x), decltype(y)>)
                return x.field == y.field;
            else
                return false;
        },
        a, b);
}

TEST(SettingKeys, EachKeyHasALineAndAFieldOfItsOwn) {
    for (const SettingKey& a : settingKeys)
        for (const SettingKey& b : settingKeys) {
            if (&a == &b)
                continue;
            EXPECT_FALSE(shareALine(a, b)) << nameOf(a) << " and " << nameOf(b);
            EXPECT_FALSE(fillTheSameField(a, b)) << nameOf(a) << " and " << nameOf(b);
        }
}

// A new record is one the dialog shows and stores unchanged, and a range the dialog can
// pull a value into has two ends.
TEST(SettingKeys, EveryRangeHoldsItsKeysDefault) {
    for (const SettingKey& key : settingKeys) {
        const auto* integer = std::get_if<IntegerKey>(&key);
        if (!integer || !integer->range)
            continue;
        SCOPED_TRACE(integer->name);
        EXPECT_LT(integer->range->min, integer->range->max);
        EXPECT_GE(integer->byDefault, integer->range->min);
        EXPECT_LE(integer->byDefault, integer->range->max);
        EXPECT_EQ(rangeOf(integer->field)->min, integer->range->min);
    }
}

} // namespace
