/*
 * Routes method names from scenario rows to member functions, runs a wait that spans frames, and
 * keeps one boolean that is saved and loaded. TestWait marks the command as waiting and makes the
 * first check itself; a per-frame subscription makes the later ones until the time is used up.
 * StopWait cuts a wait short and is shared by a new wait, the engine's clear and destruction.
 */
#include "game/chapters/SampleSendMessageByName.h"

#include <sstream>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/CommandSendMessageByName.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/LocalizedTexts.h"
#include "platform/scenario/screens/ScenarioUi.h"

void SampleSendMessageByName::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SampleSendMessageByName>("SampleSendMessageByName")
        .Field("isAdOpen", &SampleSendMessageByName::isAdOpen);
}

// Tried from Awake, Start and TestWait, as the engine may not be there at first. bound_ is set
// only once an engine is found, and then keeps OnClear from being subscribed twice.
void SampleSendMessageByName::Bind() {
    if (bound_) return;
    auto* e = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    if (!e) return;
    bound_ = true;
    engine_ = e;
    e->OnClear().Subscribe([this](rx::Unit) { OnClear(); }).AddTo(*this);
}

void SampleSendMessageByName::OnSendMessage(std::string_view method,
                                            scenario::CommandSendMessageByName& command) {
    if (method == "Test")
        Test(command);
    else if (method == "TestArg")
        TestArg(command);
    else if (method == "TestWait")
        TestWait(command);
    else if (method == "SetEnableAdvertise")
        SetEnableAdvertise(command);
    else
        engine::Log::Error(command.ToErrorString("SampleSendMessageByName has no method '" +
                                                 std::string(method) + "'"));
}

void SampleSendMessageByName::Test(scenario::CommandSendMessageByName&) {
    engine::Log::Info("SendMessageByName");
}

void SampleSendMessageByName::TestArg(scenario::CommandSendMessageByName& command) {
    std::string_view arg = command.Row().Arg(3);
    engine::Log::Info(arg.empty() ? std::string_view("arg3") : arg);
}

void SampleSendMessageByName::TestWait(scenario::CommandSendMessageByName& command) {
    // One wait at a time: an earlier command is let go before its pointer is overwritten, or it
    // would stay waiting.
    StopWait();
    float seconds = 0.0f;
    try {
        // On a cell that cannot be parsed, seconds stays 0, so the error is logged and the first
        // check below ends the wait.
        seconds = command.Row().ParseCellOptional<float>("Arg3", 0.0f);
    } catch (const scenario::CommandRowError& e) {
        engine::Log::Error(e.what());
    }
    // StopWait touches the command only through a live engine_, so the engine has to be bound
    // before a wait is recorded.
    Bind();
    command.SetWaiting(true);
    waitingCommand_ = &command;
    waitLeft_ = seconds;
    waitFrame_ = engine::Time::FrameCount();
    // A wait that ends in its first check needs no subscription.
    if (!WaitStep()) return;
    waitTicks_ = rx::EveryUpdate().Subscribe([this](int64_t) {
        // The frame of the row had its check already.
        if (engine::Time::FrameCount() == waitFrame_) return;
        // WaitStep has released the command and cleared the pointer by now, so StopWait only drops
        // the subscription here.
        if (!WaitStep()) StopWait();
    });
}

// Logs what is left before taking off the frame's time. With 2 seconds and frames of 0.5 it logs
// 2, 1.5, 1 and 0.5, and the fourth check lets the command go. A wait of 0 logs 0 and ends at
// once.
bool SampleSendMessageByName::WaitStep() {
    if (!waitingCommand_) return false;
    std::ostringstream left;
    left << waitLeft_;  // "2", "1.98333": as a person reads seconds
    engine::Log::Info(left.str());
    waitLeft_ -= engine::Time::DeltaTime();
    if (waitLeft_ > 0.0) return true;
    waitingCommand_->SetWaiting(false);
    waitingCommand_ = nullptr;
    return false;
}

void SampleSendMessageByName::StopWait() {
    // The command goes with the engine's sheets: only touched while the engine lives.
    if (waitingCommand_ && engine_.Get()) waitingCommand_->SetWaiting(false);
    waitingCommand_ = nullptr;
    waitTicks_.Dispose();
}

void SampleSendMessageByName::OnDestroy() {
    // A wait nobody would end otherwise.
    StopWait();
}

void SampleSendMessageByName::SetEnableAdvertise(scenario::CommandSendMessageByName& command) {
    try {
        // A parse error throws before the assignment, so isAdOpen keeps its earlier value.
        isAdOpen = command.Row().ParseCellOptional<bool>("Arg3", false);
    } catch (const scenario::CommandRowError& e) {
        engine::Log::Error(e.what());
    }
}

void SampleSendMessageByName::OnClear() {
    isAdOpen = false;
    StopWait();
}

// The order and widths must match OnRead: four bytes of version, then one for the flag, five in
// all.
void SampleSendMessageByName::OnWrite(scenario::SaveByteWriter& writer) const {
    writer.WriteInt32(Version);
    writer.WriteBool(isAdOpen);
}

bool SampleSendMessageByName::OnRead(scenario::SaveByteReader& reader) {
    const int32_t version = reader.ReadInt32();
    if (!reader.Ok()) return false;
    if (version != Version) {
        const scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
        // Without a ScenarioUi the message comes from a default-built set of texts.
        const scenario::LocalizedTexts stock;
        const scenario::LocalizedTexts& texts = ui ? ui->Texts() : stock;
        engine::Log::Error(
            texts.Format(scenario::ScenarioSaves::kUnsupportedSaveVersion, {version}));
        // Another version counts as handled, not as cut short; the bytes after the version are
        // left unread.
        return true;
    }
    // Read into a local first, so a record that ends after the version does not change isAdOpen.
    const bool open = reader.ReadBool();
    if (!reader.Ok()) return false;
    isAdOpen = open;
    return true;
}

std::vector<uint8_t> SampleSendMessageByName::WriteSaveData() const {
    scenario::SaveByteWriter writer;
    OnWrite(writer);
    return writer.Take();
}

bool SampleSendMessageByName::ReadSaveData(std::span<const uint8_t> bytes) {
    scenario::SaveByteReader reader(bytes);
    return OnRead(reader);
}
