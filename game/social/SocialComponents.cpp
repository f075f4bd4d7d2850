/*
 * Gathers the registration of the share and review buttons into one call, so a registry gets both
 * types together.
 */
#include "game/social/SocialComponents.h"

#include "game/social/ReviewButton.h"
#include "game/social/ShareButton.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterSocialComponents(engine::ComponentRegistry& registry) {
    SNS::ShareButton::RegisterType(registry);
    SNS::ReviewButton::RegisterType(registry);
}

}  // namespace Scripts
