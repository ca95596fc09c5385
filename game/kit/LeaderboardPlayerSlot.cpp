/*
 * Shows one leaderboard row from the slot info it is given and, on the player's row, takes name
 * edits back from the input field. Fill is the full refresh; it goes through SetPlayer, SetScore
 * and SetRank, which also work alone when only one part changes. Widget references are tested
 * before use, so a template may lack a part. The values are kept in _run beside the widgets, and
 * an edit passes through OnNameEdited, which updates both before it calls nameChanged.
 */
#include "kit/LeaderboardPlayerSlot.h"

#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

#include <charconv>

namespace Quokka::Meta {

namespace {
// Writes "#" and the number into a buffer the caller keeps: no string is built on the heap.
std::string_view Format(char (&buf)[16], const char* prefix, int value) {
    size_t n = 0;
    for (; prefix[n]; ++n)
        buf[n] = prefix[n];
    // The longest result, "#-2147483648", takes 12 characters, so 16 bytes are enough. No
    // terminator is written: the view carries the length and is valid only while the caller's
    // buffer lives.
    auto [end, ec] = std::to_chars(buf + n, buf + sizeof buf, value);
    return {buf, static_cast<size_t>(end - buf)};
}
} // namespace

std::string LeaderboardPlayerSlot::CleanName(const std::string& name) {
    size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = name.find_last_not_of(" \t\r\n");
    std::string out = name.substr(first, last - first + 1);
    // Cut at a character boundary of the UTF-8 text.
    int count = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
        // Reached at the first byte of the character past the limit, so whole characters are
        // dropped. With a limit of 3, "éabc" is cut at i = 4, after the two bytes of "é" and one
        // each for "a" and "b".
        if (count == LeaderboardConst::maxPlayerNameLength) {
            out.resize(i);
            break;
        }
        ++count;
    }
    return out;
}

void LeaderboardPlayerSlot::Fill(const LeaderboardSlotInfo& info, bool isPlayer) {
    _run->isPlayer = isPlayer;
    GetTransform().SetLocalScale({1, 1, 1});
    if (auto* rt = GetGameObject().GetComponent<host::RectTransform>())
        rt->SetAnchoredPosition(info.anchoredPosition);
    SetPlayer(info.playerInfo);
    SetScore(info.score);
    if (host::Text* s = _scoreText.Get()) s->GetGameObject().SetActive(info.showScore);
    if (host::GameObject* o = _outline.Get()) o->SetActive(isPlayer);
    if (host::Text* t = _nameText.Get()) t->GetGameObject().SetActive(!isPlayer);
    if (host::InputField* f = _nameInput.Get()) {
        f->GetGameObject().SetActive(isPlayer);
        if (isPlayer) {
            f->SetCharacterLimit(LeaderboardConst::maxPlayerNameLength);
            // Relies on SetPlayer having stored the name above.
            f->SetTextWithoutNotify(_run->name);
            WireNameField();
        }
    }
    ShowValidation(false);
    SetRank(info.rank, info.backgroundColors, info.medal);
}

void LeaderboardPlayerSlot::SetRank(int rank, const LeaderboardBackgroundColors& colors,
                                    const std::shared_ptr<host::Sprite>& medal) {
    _run->rank = rank;
    char buf[16];
    if (host::Text* t = _rankText.Get()) t->SetText(Format(buf, "#", rank));
    if (host::Image* b = _background.Get()) b->SetColor(colors.backgroundColor);
    if (host::Image* b = _rankBackground.Get()) b->SetColor(colors.rankBackgroundColor);
    if (host::Image* m = _medal.Get()) {
        m->SetSprite(medal);
        m->GetGameObject().SetActive(medal != nullptr);
    }
}

void LeaderboardPlayerSlot::SetPlayer(const LeaderboardPlayerInfo& info) {
    _run->name = info.playerName;
    if (host::Text* t = _nameText.Get()) t->SetText(info.playerName);
    if (host::Image* f = _flag.Get()) {
        f->SetSprite(info.playerFlag);
        f->SetEnabled(info.playerFlag != nullptr);
    }
}

void LeaderboardPlayerSlot::SetScore(int score) {
    // The label is tested as well because _run->score starts at 0: a first score of 0 on an empty
    // label must still be written.
    if (score == _run->score && _scoreText.Get() && !_scoreText.Get()->GetText().empty()) return;
    _run->score = score;
    char buf[16];
    if (host::Text* t = _scoreText.Get()) t->SetText(Format(buf, "", score));
}

void LeaderboardPlayerSlot::ShowValidation(bool show) {
    for (const auto& ref : _validationEffects)
        if (host::GameObject* o = ref.Get()) o->SetActive(show);
}

void LeaderboardPlayerSlot::OnNameEdited(const std::string& text) {
    std::string name = CleanName(text);
    host::InputField* field = _nameInput.Get();
    if (name.empty() || name == _run->name) {
        // The field still holds the raw text, such as " Ann " for "Ann", so the stored name is put
        // back.
        if (field) field->SetTextWithoutNotify(_run->name);
        return;
    }
    // Stored before nameChanged runs, so a handler that reads PlayerName gets the new name.
    _run->name = name;
    if (field) field->SetTextWithoutNotify(name);
    if (host::Text* t = _nameText.Get()) t->SetText(name);
    if (_run->nameChanged) _run->nameChanged(name);
}

void LeaderboardPlayerSlot::WireNameField() {
    // Fill can run many times on the same row; a second listener would handle each edit twice.
    if (_run->wired) return;
    host::InputField* field = _nameInput.Get();
    if (!field) return;
    _run->wired = true;
    field->OnEndEdit().AddListener(
        *this, [](LeaderboardPlayerSlot& slot, const std::string& text) { slot.OnNameEdited(text); });
}

} // namespace Quokka::Meta
