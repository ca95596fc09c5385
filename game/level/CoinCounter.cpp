/*
 * Polls the score each frame and compares it with the number last shown, while enabling forces a
 * write whatever that number was.
 */
#include "level/CoinCounter.h"

#include "host/ui/Text.h"
#include "level/ScoreManager.h"

#include <charconv>
#include <string_view>

void CoinCounter::OnEnable() {
    Show(true);
}

void CoinCounter::OnUpdate() {
    Show(false);
}

void CoinCounter::Show(bool always) {
    const ScoreManager* score = ScoreManager::Existing();
    const int coins = score ? score->GetCurrentCoin() : 0;
    if (!always && coins == _run->shown) return;
    _run->shown = coins;
    host::Text* text = _text.Get();
    if (!text) return;
    // The longest 32-bit int takes 11 characters with its sign, so the conversion always fits.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, coins);
    text->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}
