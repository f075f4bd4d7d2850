#include "game/social/SocialComponents.h"

#include "platform/engine/ComponentRegistry.h"

namespace Scripts {

void RegisterSocialComponents(engine::ComponentRegistry& /*registry*/) {}

}  // namespace Scripts
