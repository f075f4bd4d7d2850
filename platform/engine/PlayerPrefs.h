#pragma once
// The preference store for code that has none at hand (commands, dialogs): every call goes to
// PreferenceStore::Current(), the store installed in the current World.
//
//   engine::PlayerPrefs::SetInt("TutorialDone", 1);
//   if (engine::PlayerPrefs::GetInt("TutorialDone") == 0) ShowTutorial();
//
// With no store (or no World) each call logs one error line naming the call and gives the default
// (writes are dropped and return false), so a host that forgot to make one is loud, not dead.
// Semantics are PreferenceStore's: see there.
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    static bool SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();
};

}  // namespace engine
