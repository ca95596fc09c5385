/*
 * Prepares an attempt at the current level and counts down into play. Enter redraws the controls,
 * loads the save and puts the level's parts back, with one clock-seeded generator deciding first
 * the start positions and then the obstacles. The runners return later through routines;
 * _activationPending and _pendingBots record who is still due, and Exit brings back whoever is
 * left. StartGame hides the controls and starts Countdown, which switches to the playing state.
 */
#include "flow/LoadoutState.h"

#include "base/Difficulty.h"
#include "characters/HunterAnimationController.h"
#include "characters/Player.h"
#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "hazards/Glass.h"
#include "hazards/Laser.h"
#include "hazards/ObstaclePrefab.h"
#include "host/audio/Haptics.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/platform/Analytics.h"
#include "host/platform/Preferences.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "kit/GameTrace.h"
#include "kit/RandomizeFlag.h"
#include "kit/RandomizePseudo.h"
#include "level/LevelManager.h"
#include "level/ShotClock.h"

#include <algorithm>
#include <cstdint>
#include <utility>

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::SoundManager;

namespace {
// The alpha is more than looks: ToggleSound and ToggleHaptics read it back to learn which way the
// switch stands.
void SetSwitch(host::Image* image, bool on) {
    if (image) image->SetColor({1, 1, 1, on ? LoadoutState::SwitchOn : LoadoutState::SwitchOff});
}

void SayState(host::Text* label, const char* what, bool on) {
    if (label) label->SetText(std::string(what) + (on ? " ON" : " OFF"));
}

void SetActive(const host::Ref<host::GameObject>& ref, bool active) {
    if (host::GameObject* go = ref.Get()) go->SetActive(active);
}

void Show(host::Image* image, bool shown) {
    if (image) image->GetGameObject().SetActive(shown);
}

void Vibrate(host::HapticType type) {
    if (SoundManager* sound = SoundManager::Instance()) sound->Vibrate(type);
}

// A random key for each entry, then a stable sort by key: equal keys keep their order.
template <class T> void Shuffle(std::vector<T>& items, host::Pcg32& random) {
    std::vector<std::pair<uint32_t, T>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items)
        keyed.emplace_back(random.Next(), std::move(item));
    // Only the keys are compared, so T needs no ordering of its own. Keys 7, 2, 7 drawn for A, B,
    // C give B, A, C.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[i].second);
}
} // namespace

void LoadoutState::OnCreate() {
    host::Analytics::Initialize();
}

void LoadoutState::Enter(GameState* /*from*/) {
    Show(HapticButton.Get(), true);
    Show(SoundButton.Get(), true);
    SetActive(ShopButton, true);
    SetActive(LaneButton, true);
    // The fallback of 1 makes sound and haptics start switched on when no choice is stored.
    const bool soundOn = host::Preferences::GetInt(SoundManager::PpkSound, 1) == 1;
    const bool hapticsOn = host::Preferences::GetInt(SoundManager::PpkHaptics, 1) == 1;
    SetSwitch(SoundButton.Get(), soundOn);
    SetSwitch(HapticButton.Get(), hapticsOn);
    SayState(SoundLabel.Get(), "SOUND", soundOn);
    SayState(HapticLabel.Get(), "HAPTICS", hapticsOn);
    DataManager* data = DataManager::Instance();
    if (data) {
        // Loaded ahead of the steps below that pick the difficulty by level: the hunter, the shot
        // clock and the obstacles.
        data->LoadData();
        if (data->Level < 1) {
            host::Log::Warning("The saved level " + std::to_string(data->Level) + " counts as level 1.");
            data->Level = 1;
        }
    }
    SetActive(_countdownObject, false);
    if (host::Image* overlay = _mainCanvasImage.Get()) overlay->SetAlpha(OverlayAlpha);
    SetActive(LevelZone, true);
    SetActive(StartZone, true);
    // Frees the pools of the last attempt before the runners and obstacles are set up again.
    if (manager) manager->StopGame();
    // Has to come before StartRoutine below, because this screen's routines live only while it is
    // shown.
    GetGameObject().SetActive(true);
    ResetHunter();

    host::Pcg32 random = host::Random::NewClockSeeded();
    PlaceRunners(random);
    if (LevelManager* levels = LevelManager::Existing()) levels->ResetParts();
    _pendingBots.clear();
    // Raised before the routine starts, so an Exit that comes before the end of the frame knows
    // the runners have not been activated yet.
    _activationPending = true;
    StartRoutine(ActivatePlayers());
    if (ShotClock* clock = _shotClock.Get())
        clock->SetShootingTime(Difficulty::For(DataManager::CurrentLevel()).shootingTime);
    ChooseObstacles(random);
    RestoreGlass();
    ResetLaser();
    LoadLevel();
}

void LoadoutState::ChooseObstacles(host::Pcg32& random) {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // A copy is shuffled; the level manager's own list stays in its order.
    std::vector<host::Ref<ObstaclePrefab>> order = levels->Obstacles;
    Shuffle(order, random);
    // The first leftOut entries of the shuffled copy are dropped. With 5 obstacles and a leftOut
    // of 2, three stay; the cap makes a leftOut of 9 hide all five instead of stepping past the
    // end.
    const size_t leftOut =
        std::min(order.size(), static_cast<size_t>(Difficulty::For(DataManager::CurrentLevel()).leftOut));
    // The list's own order is kept: only the choice is random.
    for (const auto& ref : levels->Obstacles) {
        ObstaclePrefab* obstacle = ref.Get();
        if (!obstacle) continue;
        const bool stays =
            std::find(order.begin() + static_cast<std::ptrdiff_t>(leftOut), order.end(), ref) != order.end();
        obstacle->GetGameObject().SetActive(stays);
        // Reset only after it has been made active; an obstacle left out is just hidden and gets
        // its reset when a later attempt picks it.
        if (stays) obstacle->ResetVariables();
    }
}

void LoadoutState::RestoreGlass() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    for (const auto& ref : levels->Glasses)
        if (Glass* glass = ref.Get()) glass->ResetVariables();
}

void LoadoutState::ResetLaser() {
    LevelManager* levels = LevelManager::Instance();
    if (::Laser* laser = levels ? levels->Laser.Get() : nullptr) laser->ResetLaser();
}

void LoadoutState::ResetHunter() {
    LevelManager* levels = LevelManager::Instance();
    HunterAnimationController* hunter = levels ? levels->HunterAnimationController.Get() : nullptr;
    if (!hunter) return;
    // Its reset does nothing while it is inactive.
    hunter->GetGameObject().SetActive(Difficulty::For(DataManager::CurrentLevel()).hunter);
    hunter->ResetVariables();
}

void LoadoutState::PlaceRunners(host::Pcg32& random) {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    const auto& players = levels->Players;
    // Positions added here stay in the list, so a later Enter with the same number of runners only
    // shuffles them. An empty list is filled from where the runners stand, without a warning. A
    // missing runner still adds an entry, which keeps the list as long as the runners' list.
    if (_startPositions.size() < players.size()) {
        // Each runner missing a start position keeps its own place among the shuffled ones.
        if (!_startPositions.empty())
            host::Log::Warning("The start screen has " + std::to_string(_startPositions.size()) +
                               " start positions for " + std::to_string(players.size()) +
                               " runners; the others start where they stand.");
        for (size_t i = _startPositions.size(); i < players.size(); ++i)
            if (Player* p = players[i].Get())
                _startPositions.push_back(p->GetTransform().Position());
            else
                _startPositions.push_back(host::Vector3());
    }
    // Every position takes part, even when there are more than runners: with 6 positions and 4
    // runners, the first 4 after the shuffle are used and the other 2 stay free this time.
    Shuffle(_startPositions, random);
    for (size_t i = 0; i < players.size(); ++i) {
        Player* p = players[i].Get();
        if (!p) continue;
        // Only the position is stored and the runner closed here; ResetVariables follows from
        // ActivateAll or BringBack.
        p->StartPos = _startPositions[i];
        p->ClosePlayer();
    }
}

host::Routine LoadoutState::ActivatePlayers() {
    // Lets the rest of Enter finish first, so the runners come back to a level whose obstacles,
    // glass and laser are already set.
    co_await host::WaitForEndOfFrame{};
    ActivateAll(false);
}

// Resets the runner without a NavigationAgent at once and gives each bot a name and a flag. Bots
// then return after a wait of their own, or immediately when botsNow is true, which Exit uses. The
// pending flag drops first, so Exit does not run this a second time.
void LoadoutState::ActivateAll(bool botsNow) {
    _activationPending = false;
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    std::vector<host::Ref<Player>> order;
    for (const auto& ref : levels->Players)
        if (ref.Get()) order.push_back(ref);
    // Puts runners without an agent ahead of the bots and keeps the list's order within both
    // groups: bot A, player, bot B becomes player, bot A, bot B.
    std::stable_sort(order.begin(), order.end(), [](const host::Ref<Player>& a, const host::Ref<Player>& b) {
        return !a->NavigationAgent && b->NavigationAgent;
    });
    const int bots = static_cast<int>(std::count_if(
        order.begin(), order.end(), [](const host::Ref<Player>& p) { return bool(p->NavigationAgent); }));
    using Quokka::Pattern::Random::RandomizeFlag;
    using Quokka::Pattern::Random::RandomizePseudo;
    std::vector<std::string> names;
    std::vector<std::shared_ptr<host::Sprite>> flags;
    if (bots > 0) {
        names = RandomizePseudo::GetRandomPseudos(_namePool.get(), bots, false, 1, -1);
        flags = RandomizeFlag::GetRandomFlagSprites(_flagPool.get(), bots, false);
        if (names.size() < static_cast<size_t>(bots) || flags.size() < static_cast<size_t>(bots))
            host::Log::Warning("The start screen's name or flag pool is missing or empty: the bots go "
                               "without names or flags.");
    }
    // Counts bots only, so names and flags are handed out without gaps. When a list runs short, as
    // with 3 bots and 2 names, the third bot gets an empty name.
    size_t k = 0;
    for (const auto& ref : order) {
        Player* p = ref.Get();
        if (!p) continue;
        if (!p->NavigationAgent) {
            p->ResetVariables();
            continue;
        }
        p->SetName(k < names.size() ? names[k] : std::string());
        p->SetFlag(k < flags.size() ? flags[k] : nullptr);
        ++k;
        // Has to be listed before BringBack, which ignores a bot that is not waiting.
        _pendingBots.push_back(ref);
        if (botsNow)
            BringBack(*p);
        else
            StartRoutine(ActivateBot(ref, host::Random::Range(MinBotWait, MaxBotWait)));
    }
}

host::Routine LoadoutState::ActivateBot(host::Ref<Player> bot, float wait) {
    co_await host::WaitForSeconds(wait);
    // The bot may have gone during the wait, so its handle is read again here.
    if (Player* p = bot.Get()) BringBack(*p);
}

// The waiting list makes the return happen once: the entry is erased before the reset, and a
// second call for the same bot finds nothing and leaves without a reset or a sound.
void LoadoutState::BringBack(Player& bot) {
    auto it = std::find_if(_pendingBots.begin(), _pendingBots.end(),
                           [&bot](const host::Ref<Player>& r) { return r.Get() == &bot; });
    if (it == _pendingBots.end()) return;
    _pendingBots.erase(it);
    bot.ResetVariables();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayTeleportSound(false, true, 1);
}

void LoadoutState::Exit(GameState* /*to*/) {
    // Hiding the screen ends the screen's routines: runners still waiting to come back come back
    // now, not never.
    if (_activationPending) ActivateAll(true);
    // Each pass removes the front entry, through BringBack or directly when the bot is gone, so
    // the loop ends.
    while (!_pendingBots.empty()) {
        Player* p = _pendingBots.front().Get();
        if (p)
            BringBack(*p);
        else
            _pendingBots.erase(_pendingBots.begin());
    }
    GetGameObject().SetActive(false);
}

// The button cannot be pressed until the save is read and the texts are set. The notice and the
// level number come after LoadData because both are read from what it leaves behind.
void LoadoutState::LoadLevel() {
    host::Button* button = StartButton.Get();
    host::Text* label = StartText.Get();
    if (label) label->SetText("Loading...");
    if (button) button->SetInteractable(false);
    if (DataManager* data = DataManager::Instance()) data->LoadData();
    ShowNotice();
    if (host::Text* level = LevelText.Get())
        level->SetText("LEVEL " + std::to_string(DataManager::CurrentLevel()));
    if (label) label->SetText(PlayText);
    if (button) button->SetInteractable(true);
}

// An empty notice hides the zone and is not traced, so a notice shown on an earlier visit does not
// linger.
void LoadoutState::ShowNotice() {
    const DataManager* data = DataManager::Instance();
    const std::string notice = data ? data->Notice() : std::string();
    SetActive(NoticeZone, !notice.empty());
    if (host::Text* text = NoticeText.Get()) text->SetText(notice);
    if (!notice.empty()) GameTrace::Notice(notice);
}

void LoadoutState::StartGame() {
    // Told once: a damaged save set aside is old news once the player plays on.
    if (DataManager* data = DataManager::Instance()) data->LoadNoticeSeen();
    SetActive(NoticeZone, false);
    SetActive(LevelZone, false);
    SetActive(StartZone, false);
    Show(HapticButton.Get(), false);
    Show(SoundButton.Get(), false);
    SetActive(ShopButton, false);
    SetActive(LaneButton, false);
    if (host::Image* overlay = _mainCanvasImage.Get()) overlay->SetAlpha(0);
    // Only the controls were hidden above; the screen itself stays active, which the countdown
    // routine needs to keep running.
    StartRoutine(Countdown());
}

// Also false when the number is switched on but a parent of it is hidden.
bool LoadoutState::IsCountingDown() const {
    const host::GameObject* display = _countdownObject.Get();
    return display && display->ActiveInHierarchy();
}

host::Routine LoadoutState::Countdown() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCountdownSound(false, true, 1);
    // Each number stays for CountdownStep seconds, so play begins three steps after the press.
    for (const char* number : {"3", "2", "1"}) {
        Vibrate(host::HapticType::LightImpact);
        SetActive(_countdownObject, true);
        if (host::Text* text = _countdownText.Get()) text->SetText(number);
        co_await host::WaitForSeconds(CountdownStep);
    }
    Vibrate(host::HapticType::MediumImpact);
    SetActive(_countdownObject, false);
    // Must stay the last step: the switch calls Exit, which hides this screen and so ends the
    // routine.
    if (manager) manager->SwitchState(QVEngine::Scripts::Variables::GameStateName::GameInProgress);
}

void LoadoutState::ToggleSound() {
    host::Image* image = SoundButton.Get();
    if (!image) return;
    // SetSwitch writes this same constant, which is why an exact comparison works. Any other alpha
    // counts as on, so the tap then switches the sound off.
    const bool turnOn = image->GetColor().a == SwitchOff;
    SetSwitch(image, turnOn);
    SayState(SoundLabel.Get(), "SOUND", turnOn);
    if (SoundManager* sound = SoundManager::Instance()) sound->SetSoundOn(turnOn);
}

void LoadoutState::ToggleHaptics() {
    // The image holds the switch's state, so without it the tap changes nothing, the
    // SoundManager's setting included.
    host::Image* image = HapticButton.Get();
    if (!image) return;
    const bool turnOn = image->GetColor().a == SwitchOff;
    SetSwitch(image, turnOn);
    SayState(HapticLabel.Get(), "HAPTICS", turnOn);
    if (SoundManager* sound = SoundManager::Instance()) sound->SetHapticsOn(turnOn);
}

void LoadoutState::OnUpdate() {
    // The shop may spend coins while this screen is up.
    host::Text* coins = CoinsText.Get();
    const DataManager* data = DataManager::Existing();
    // The label is rewritten only when the amount differs from the one last shown, such as 120
    // falling to 70 after a purchase; in other frames this costs one comparison.
    if (!coins || !data || data->Coins == _coinsShown) return;
    _coinsShown = data->Coins;
    coins->SetText(std::to_string(_coinsShown));
}
