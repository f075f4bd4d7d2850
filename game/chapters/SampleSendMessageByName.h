#pragma once
// Targets for the scenario's SendMessageByName rows, and one piece of saved state.
//
//   SendMessageByName,SampleSendMessageByName,TestArg,こんにちは      log: こんにちは
//   SendMessageByName,SampleSendMessageByName,TestWait,2              the story waits 2 s
//   SendMessageByName,SampleSendMessageByName,SetEnableAdvertise,true isAdOpen = true
//
// Test logs "SendMessageByName"; TestArg logs Arg3 ("arg3" when empty); TestWait holds the
// story for Arg3 seconds of frame time (empty: 0, the story goes on in the same frame),
// logging what is left once a frame, the first time in the frame of the row; a clear of the
// engine lets go of a wait in progress. SetEnableAdvertise keeps Arg3 as a boolean (empty:
// false).
// isAdOpen goes into each save under SaveKey: version (int32 little-endian, 0), then one byte
// 1 or 0. A record of another version logs the engine's unsupported-save-version text and
// leaves isAdOpen as it was; the engine's clear sets it back to false.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/runtime/SendMessageTarget.h"
#include "platform/scenario/saves/SaveDataParticipant.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
class SaveByteReader;
class SaveByteWriter;
}  // namespace scenario

class SampleSendMessageByName : public engine::Component,
                                public scenario::SendMessageTarget,
                                public scenario::SaveDataParticipant {
public:
    static constexpr int32_t Version = 0;
    static constexpr const char* SaveKey = "SampleSendMessageByName";

    void Test(scenario::CommandSendMessageByName& command);
    void TestArg(scenario::CommandSendMessageByName& command);
    void TestWait(scenario::CommandSendMessageByName& command);
    void SetEnableAdvertise(scenario::CommandSendMessageByName& command);

    void OnClear();
    void OnWrite(scenario::SaveByteWriter& writer) const;
    // False when the record is cut short.
    bool OnRead(scenario::SaveByteReader& reader);

    void OnSendMessage(std::string_view method,
                       scenario::CommandSendMessageByName& command) override;
    std::string SaveDataKey() const override { return SaveKey; }
    std::vector<uint8_t> WriteSaveData() const override;
    bool ReadSaveData(std::span<const uint8_t> bytes) override;

    static void RegisterType(engine::ComponentRegistry& registry);

    bool isAdOpen = false;

protected:
    void Awake() override { Bind(); }
    void Start() override { Bind(); }

private:
    void Bind();
    // One check of the wait in progress; false once it has ended.
    bool WaitStep();
    void StopWait();

    void OnDestroy() override;

    bool bound_ = false;
    engine::Handle<scenario::ScenarioEngine> engine_;
    // Lives as long as the engine's built sheets; dropped when the engine clears.
    scenario::CommandSendMessageByName* waitingCommand_ = nullptr;
    int64_t waitFrame_ = 0;
    double waitLeft_ = 0.0;
    rx::Subscription waitTicks_;
};
