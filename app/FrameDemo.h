#pragma once
// A short headless run of the frame loop on the virtual clock: what `novel play` shows
// until the window host exists.
namespace app {

int RunFrameDemo(int frames);

}  // namespace app
