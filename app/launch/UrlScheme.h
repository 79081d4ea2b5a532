#pragma once

#include <cstddef>
#include <string_view>

// The length of the scheme a text begins with as a URL ("http" of "http://h/a.rm"), or 0 for
// a text that is no URL. Like the engine, only "scheme://" makes a URL, its scheme an ASCII
// letter followed by letters, digits, "+", "-" and ".": "C:\a.rm" and "/a://b" are paths.
// The one reading of a scheme, for the command's arguments and the player's sources alike.
template <typename Char> constexpr std::size_t urlSchemeLength(std::basic_string_view<Char> text) {
    const auto isLetter = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isSchemeChar = [&](Char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    if (text.empty() || !isLetter(text[0]))
        return 0;
    std::size_t end = 1;
    while (end < text.size() && isSchemeChar(text[end]))
        ++end;
    const bool slashes =
        end + 3 <= text.size() && text[end] == ':' && text[end + 1] == '/' && text[end + 2] == '/';
    return slashes ? end : 0;
}
