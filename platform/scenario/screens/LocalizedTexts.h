#pragma once
// The engine's own player-visible texts (retry buttons, save errors), by id, in Japanese.
//
//   scenario::LocalizedTexts texts;
//   button.SetText(texts.Get("Retry"));                                   // "リトライ"
//   texts.Set("Welcome", "おかえりなさい、{0}さん");
//   label.SetText(texts.Format("Welcome", {playerName}));
//   texts.Set("Retry", "もう一度");                                         // a game's own wording
//
// An id that is missing gives the id itself, so the player sees something and the fault
// shows; it is logged once per id, not on every frame that draws it.
// Not supported: other languages, plural forms.
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/TextFormat.h"

namespace scenario {

class LocalizedTexts {
public:
    // Starts with the stock texts.
    LocalizedTexts();

    std::string Get(std::string_view id) const;
    // Get(id) with {0}, {1}... replaced as engine::TextFormat does.
    std::string Format(std::string_view id, std::initializer_list<engine::FormatArg> args) const;
    void Set(std::string_view id, std::string text);
    bool Has(std::string_view id) const;

private:
    std::map<std::string, std::string, std::less<>> texts_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace scenario
