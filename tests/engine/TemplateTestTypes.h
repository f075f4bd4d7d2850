/*
 * Provides components with public fields, setters and hooks that record what they saw, and the
 * function that ties them to JSON names. A test calls RegisterTestTypes on its registry before it
 * parses; template text then uses the strings given there, such as "_wait", not the C++ member
 * names.
 */
#pragma once
// Small components for the template, resource and scene tests, registered into a registry
// each test owns.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"

namespace test {

class Label : public engine::Component {
public:
    std::string text;
    engine::Color color;
};

// Stands in for a widget with a press stream; only its name matters here.
class Button : public engine::Component {
public:
    bool interactable = true;
};

class Panel : public engine::Component {
public:
    // Written in JSON as a path to an object; the handle's type then picks the Label on it, and an
    // object without one is an error.
    engine::Handle<Label> title;
    engine::Handle<engine::SceneObject> box;
    std::vector<engine::Handle<Label>> labels;
    engine::Handle<Panel> self;
    float wait = 0;
    int count = 0;
    bool flag = false;
    double ratio = 0;
    engine::Vec2 offset;
    std::vector<std::string> names;
    std::vector<int> numbers;
    std::string sprite;

    // What the creation hook saw.
    bool awoken = false;
    std::string titleTextAtAwake;
    float waitAtAwake = 0;
    int updates = 0;

protected:
    void Awake() override {
        awoken = true;
        // A template may leave "_title" out, as the FancyPanel test does, so the handle can be
        // empty here.
        if (Label* l = title.Get()) titleTextAtAwake = l->text;
        waitAtAwake = wait;
    }
    void Update() override { ++updates; }
};

class FancyPanel : public Panel {
public:
    int extra = 0;
};

// Set through setters; the amount is clamped to the limit set before it.
class Meter : public engine::Component {
public:
    void SetLimit(float limit) { limit_ = limit; }
    // Clamps against the limit of this moment; a later SetLimit does not adjust the amount.
    void SetAmount(float amount) { amount_ = amount < limit_ ? amount : limit_; }
    void SetCaption(std::string_view caption) { caption_ = caption; }
    float Amount() const { return amount_; }
    const std::string& Caption() const { return caption_; }

private:
    float limit_ = 1;
    float amount_ = 0;
    std::string caption_;
};

inline void RegisterTestTypes(engine::ComponentRegistry& registry) {
    registry.Register<Label>("Label").Field("text", &Label::text).Field("color", &Label::color);
    registry.Register<Button>("Button").Field("interactable", &Button::interactable);
    // "_sprite" is also a string, but Resource has it checked as a resource path, so "../secret"
    // is refused.
    registry.Register<Panel>("Panel")
        .Field("_title", &Panel::title)
        .Field("_box", &Panel::box)
        .Field("_labels", &Panel::labels)
        .Field("_self", &Panel::self)
        .Field("_wait", &Panel::wait)
        .Field("_count", &Panel::count)
        .Field("_flag", &Panel::flag)
        .Field("_ratio", &Panel::ratio)
        .Field("_offset", &Panel::offset)
        .Field("_names", &Panel::names)
        .Field("_numbers", &Panel::numbers)
        .Resource("_sprite", &Panel::sprite);
    registry.Register<FancyPanel>("FancyPanel").Base<Panel>().Field("_extra", &FancyPanel::extra);
    // Setters run in the order listed here, so limit must stay above amount.
    registry.Register<Meter>("Meter")
        .Setter("limit", &Meter::SetLimit)
        .Setter("amount", &Meter::SetAmount)
        .Setter("caption", &Meter::SetCaption);
}

}  // namespace test
