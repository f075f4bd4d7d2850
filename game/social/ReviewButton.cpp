/*
 * Connects a review button to its press and keeps the player's answer in PlayerPrefs, where
 * IsReviewed reads it back.
 */
#include "game/social/ReviewButton.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/Services.h"

namespace SNS {

// A key that was never written reads as 0, so a new player counts as not reviewed.
bool ReviewButton::IsReviewed() {
    return engine::PlayerPrefs::GetInt(IsReviewedKey, 0) == 1;
}

void ReviewButton::SetIsReviewed(bool reviewed) {
    engine::PlayerPrefs::SetInt(IsReviewedKey, reviewed ? 1 : 0);
}

void ReviewButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ReviewButton>("ReviewButton")
        .Field("_doReview", &ReviewButton::_doReview)
        .Field("_button", &ReviewButton::_button)
        .Field("_storeUrl", &ReviewButton::_storeUrl);
}

void ReviewButton::Start() {
    engine::Button* button = _button.Get();
    if (!button) {
        engine::Log::Error("ReviewButton on " + Owner().Name() + ": no _button");
        return;
    }
    button->OnClick().Subscribe([this](rx::Unit) { Press(); }).AddTo(*this);
}

// The flag is set once the store page has been asked for, not on proof of a review; declining
// stores 0 over an earlier 1.
void ReviewButton::Press() {
    if (!_doReview) {
        SetIsReviewed(false);
        return;
    }
    services::Services::Urls().Open(_storeUrl);
    SetIsReviewed(true);
}

}  // namespace SNS
