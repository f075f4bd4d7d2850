#pragma once
// Resource paths as templates, scenes and code name them: "Prefabs/Dialog" is the file
// <root>/Prefabs/Dialog.json. Relative, "/"-separated, and never outside the root.
//
//   std::string why;
//   auto file = engine::ResourcePath::Resolve(root, "Prefabs/Dialog", ".json", why);
//   if (!file) engine::Log::Error("refused: " + why);
//
// Not supported: "." or ".." parts (even ones that would stay inside), backslashes,
// absolute paths, links that lead out of the root.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ResourcePath {
public:
    // True when `path` is a well-formed relative resource path; otherwise `why` says what
    // is wrong ("leaves the resource folder").
    static bool Check(std::string_view path, std::string& why);

    // <root>/<path><extension> when `path` passes Check and the file, links followed, lies
    // inside `root`.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                        std::string_view path,
                                                        std::string_view extension,
                                                        std::string& why);
};

}  // namespace engine
