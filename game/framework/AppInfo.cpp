#include "framework/AppInfo.h"

namespace QVEngine::Scripts::Managers {

void AppInfo::OnStart() {
    // Once per instance: the first frame runs once, so the identifiers are never appended twice.
    StoreLink = StoreBaseLink + StoreId;
    ShareLink = StoreLink;
    SocialLink = SocialBaseLink + SocialAccount;
}

} // namespace QVEngine::Scripts::Managers
