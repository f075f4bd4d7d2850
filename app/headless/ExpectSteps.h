#pragma once
// The driver steps that check what the game did; each fails the run, saying what it saw:
//
//   expect NAME VALUE                   the parameter or table cell has that value (floats
//                                       within 0.0001, booleans in any letter case)
//   expect-text TEXT                    some visible text contains TEXT
//   expect-no-text TEXT                 no visible text contains TEXT
//   expect-page typing|complete|none [TEXT]
//                                       the story's page is still typing, shown whole, or
//                                       not open, and its whole text contains TEXT
//   expect-notification ID in MINUTES   local notification ID falls due in MINUTES (±0.1)
//   expect-notification ID none         no local notification ID is pending
//   expect-event NAME [KEY=VALUE ...]   an analytics event NAME was logged with at least
//                                       those parameters
//   expect-screenshot FILE.png [MEAN]   the frame matches the reference FILE.png (relative
//                                       to the script's folder); see ScreenshotComparison
//
// A failed expect-screenshot writes the frame it saw to FILE.actual.png in the current folder
// and names it. The dialog expectations are DialogSteps'. Not supported: waiting for an
// expectation to come true (put a wait before it).
namespace app {

class DriverStepRegistry;

class ExpectSteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
