#pragma once
// `novel play` without a window or a script: boots the data folder's game on the virtual
// clock, starts a new game (the title skipped) and reads the story through in auto mode,
// printing each page and choice as a player would see them. Machines without a display use
// it, and the boot benchmark times it with --frames N --quiet.
//
//   app::HeadlessPlayOptions options;
//   options.game.dataFolder = "data";
//   options.frames = 600;                // ten seconds of play
//   int status = app::RunHeadlessPlay(options);
//
// Status 0 when the game booted without errors, 1 when it logged boot errors or the story
// has no start, 2 when the session cannot start (no data folder or manifest).
// Not supported: input (choices are taken by index), screenshots (use `novel run`).
#include "app/GameSession.h"

namespace app {

struct HeadlessPlayOptions {
    GameOptions game;
    // 0: until the story ends (at most ten minutes of virtual time).
    int frames = 0;
    // Which choice to take at each selection (wraps around the choices shown).
    int choice = 0;
    bool quiet = false;  // print nothing but errors (for timing)
};

int RunHeadlessPlay(const HeadlessPlayOptions& options);

}  // namespace app
