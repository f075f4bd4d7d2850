#pragma once
// Reads the authored JSON files (manifest, templates, scenes, chapter manifests, animator
// controllers) and names the place of a syntax error as an author finds it in an editor:
// "source:line:column: message", the column counted in characters of the line.
//
//   std::string error;
//   std::optional<nlohmann::json> doc = engine::JsonText::Parse(text, "manifest.json", error);
//   // error: "manifest.json:4:1: syntax error while parsing object key - unexpected '}';
//   //         expected string literal (a comma after the last entry?)"
//
// A '}' or ']' right after a comma is the usual slip of hand-edited JSON and gets that hint.
// Not supported: comments or trailing commas (both stay errors).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonText {
public:
    // The document, or nullopt with `error` set.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view source,
                                               std::string& error);
    // "source:line:column: " for the byte at `offset` of `text` (0-based; past the end is the
    // place after the last character).
    static std::string Place(std::string_view text, size_t offset, std::string_view source);
};

}  // namespace engine
