#pragma once
// A component of the scene that takes the end of the story itself. Without one, the stock
// end (ScenarioStarter) takes the player back to the title once the last page is gone.
//
//   class EndingRoll : public engine::Component, public scenario::StoryEndHandler {
//       void OnStoryEnd(scenario::ScenarioEngine& engine) override { PlayCredits(); }
//   };
//
// Every active one in the loaded scenes is told, in the order the World holds them, in the
// frame the story ended. Not supported: handlers that are not components; taking only some
// ends (a handler that wants the title calls the screens itself).
namespace scenario {

class ScenarioEngine;

class StoryEndHandler {
public:
    virtual ~StoryEndHandler() = default;

    virtual void OnStoryEnd(ScenarioEngine& engine) = 0;
};

}  // namespace scenario
