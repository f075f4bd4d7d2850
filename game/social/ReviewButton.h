#pragma once
// A button of the review request: one that leads to the store page (and remembers that the
// player has reviewed), or one that declines (and forgets it again, so the request comes
// back).
//
//   if (!SNS::ReviewButton::IsReviewed()) ShowReviewRequest();
//
// The store page address is a setting of the button (_storeUrl in the template,
// DefaultStoreUrl when it names none); it opens through services::Services::Urls().
#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace SNS {

class ReviewButton : public engine::Component {
public:
    static constexpr const char* IsReviewedKey = "PlayerPrefs.IsReviewedKey";
    static constexpr const char* DefaultStoreUrl =
        "https://play.google.com/store/apps/details?id=jp.novelgame.hoshifuru&showAllReviews=true";

    // True exactly when the preference store holds the integer 1 under IsReviewedKey.
    static bool IsReviewed();
    static void SetIsReviewed(bool reviewed);

    // "ReviewButton" with _doReview, _button and _storeUrl.
    static void RegisterType(engine::ComponentRegistry& registry);

    bool _doReview = false;
    engine::Handle<engine::Button> _button;
    std::string _storeUrl = DefaultStoreUrl;

protected:
    void Start() override;

private:
    void Press();
};

}  // namespace SNS
