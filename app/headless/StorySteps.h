#pragma once
// The driver steps that move the story:
//
//   start LABEL       a new game starting at a scenario label, the title skipped
//   jump LABEL        the running scenario jumps to the label, keeping its state
//   set NAME VALUE    writes a parameter or a table cell ("CostumeTbl[Cloth01].IsReleased");
//                     VALUE is read as the parameter's type (true/false for booleans)
//
// A label the scenario does not have, a parameter it does not declare and a value of
// another type fail the step. Not supported: starting inside a chapter not loaded yet.
namespace app {

class DriverStepRegistry;

class StorySteps {
public:
    static void Register(DriverStepRegistry& registry);
};

}  // namespace app
