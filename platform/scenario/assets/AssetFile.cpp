/*
 * Works out an asset's file name from its path and, from the ending, whether it is a picture.
 */
#include "platform/scenario/assets/AssetFile.h"

#include <algorithm>
#include <cctype>

namespace scenario {

namespace {

// Only text is lower-cased, so suffix must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

AssetFile::AssetFile(Key, std::string path) : path_(std::move(path)) {
    const std::string name = FileName();
    picture_ = EndsWithNoCase(name, ".png") || EndsWithNoCase(name, ".jpg") ||
               EndsWithNoCase(name, ".jpeg");
}

std::string AssetFile::FileName() const {
    std::string_view path = path_;
    // The query goes first, since it may contain slashes: "a/b.png?x=1/2" gives "b.png".
    path = path.substr(0, path.find('?'));
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace scenario
