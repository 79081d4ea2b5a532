/*
 * Builds a fontconfig pattern from the family, Japanese and optional monospacing, has fontconfig
 * match it, and reads the family and language coverage of the face found. Without a pattern, a
 * match or a family name the result is empty.
 */
#include "app/FontconfigMatch.h"

#include <fontconfig/fontconfig.h>
#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* japanese = reinterpret_cast<const FcChar8*>("ja");

} // namespace

FontMatch japaneseMatch(const QString& family, Spacing spacing) {
    const Pattern pattern(FcPatternCreate());
    if (!pattern)
        return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.data()));
    // Set before the defaults are filled in, which would take the language from the locale.
    FcPatternAddString(pattern.get(), FC_LANG, japanese);
    if (spacing == Spacing::Monospace)
        FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    // FcFontMatch expects both substitutions to have run on the pattern: configuration rules
    // first, then defaults.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
        return {};
    FcLangSet* languages = nullptr;
    // A face that lists Japanese for another territory still counts; a different language or no
    // language set does not.
    const bool coversJapanese =
        FcPatternGetLangSet(match.get(), FC_LANG, 0, &languages) == FcResultMatch &&
        FcLangSetHasLang(languages, japanese) != FcLangDifferentLang;
    // The matched name points into the match pattern, so it is copied before that pattern is
    // freed.
    return {QString::fromUtf8(reinterpret_cast<const char*>(matched)), coversJapanese};
}
