#include "app/launch/TypedName.h"

#include "app/launch/UrlScheme.h"

#include <cstdlib>
#include <unistd.h>

namespace {

bool isUrl(const std::string& text) {
    return urlSchemeLength(std::string_view(text)) > 0;
}

} // namespace

std::string absoluteArgument(const std::string& argument, const std::string& folder) {
    if (argument.empty() || argument.front() == '/' || isUrl(argument) || folder.empty() ||
        folder.front() != '/')
        return argument;
    std::string path;
    const std::string joined = folder + '/' + argument;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (!part.empty() && part != ".")
            path += '/' + part;
        start = end + 1;
    }
    // A name ending in a separator keeps it: it names a folder.
    if (argument.back() == '/' || path.empty())
        path += '/';
    return path;
}

std::string typingFolder() {
    // glibc checks that $PWD names the current folder before it uses it.
    char* folder = ::get_current_dir_name();
    if (!folder)
        return {};
    std::string result = folder;
    std::free(folder);
    return result;
}
