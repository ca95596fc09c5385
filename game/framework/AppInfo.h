#pragma once
// The app's identifiers and links (store page, sharing, home page, social accounts, support), set
// in the scene. Nothing else in the game reads them yet; the share and rate buttons will.

#include "base/PersistentSingleton.h"

#include <string>

namespace QVEngine::Scripts::Managers {

class AppInfo : public QVEngine::Scripts::Tools::PersistentSingleton<AppInfo> {
public:
    std::string AppName = "Shutter Run";

    std::string StoreId = "shutter-run";
    std::string StoreBaseLink = "https://store.example/app/";
    std::string StoreLink; // StoreBaseLink + StoreId, made on the first frame

    std::string ShareText = "Can you stay in the picture? Play Shutter Run: ";
    std::string ShareLink; // the store link, made on the first frame

    std::string HomePage = "https://shutter-run.example";
    std::string SocialAccount = "shutterrun";
    std::string SocialBaseLink = "https://social.example/";
    std::string SocialLink; // SocialBaseLink + SocialAccount, made on the first frame

    std::string SupportAddress = "support@shutter-run.example";

protected:
    void OnStart() override;
};

} // namespace QVEngine::Scripts::Managers
