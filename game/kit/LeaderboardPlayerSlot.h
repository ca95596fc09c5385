#pragma once
// One row of the leaderboard, on the root of the row template: "#" and the rank, a flag, a name,
// a score, a medal and two background colours. The player's row edits its name in a field; the
// other rows show it as plain text. Rows are copies of the template, so every part is a reference
// into the row's own tree.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Object.h"
#include "kit/LeaderboardData.h"

#include <functional>
#include <string>
#include <vector>

namespace host {
class GameObject;
class Image;
class InputField;
class Text;
} // namespace host

namespace Quokka::Meta {

class LeaderboardPlayerSlot : public host::Component {
public:
    // Set on the template.
    host::Ref<host::Text> _rankText;
    host::Ref<host::Text> _nameText;
    host::Ref<host::Text> _scoreText;
    host::Ref<host::Image> _background;
    host::Ref<host::Image> _rankBackground;
    host::Ref<host::GameObject> _outline;
    host::Ref<host::Image> _medal;
    std::vector<host::Ref<host::GameObject>> _validationEffects;
    host::Ref<host::InputField> _nameInput;
    host::Ref<host::Image> _flag;

    int Rank() const { return _run->rank; }
    int Score() const { return _run->score; }
    const std::string& PlayerName() const { return _run->name; }
    bool IsPlayer() const { return _run->isPlayer; }

    // A new name from the field: trimmed, cut to the name length, and never empty (a blank edit
    // puts the old name back and raises nothing).
    std::function<void(const std::string&)>& NameChanged() { return _run->nameChanged; }

    void Fill(const LeaderboardSlotInfo& info, bool isPlayer);
    // Rank, its colours and medal; the rest of the row stays.
    void SetRank(int rank, const LeaderboardBackgroundColors& colors,
                 const std::shared_ptr<host::Sprite>& medal);
    void SetPlayer(const LeaderboardPlayerInfo& info);
    void SetScore(int score);
    void ShowValidation(bool show);
    // What the field's end of edit does; public for the interface's listener and for tests.
    void OnNameEdited(const std::string& text);

    // Trimmed of spaces and cut to LeaderboardConst::maxPlayerNameLength characters.
    static std::string CleanName(const std::string& name);

private:
    void WireNameField();

    struct Run {
        int rank = 0;
        int score = 0;
        bool isPlayer = false;
        bool wired = false;
        std::string name;
        std::function<void(const std::string&)> nameChanged;
    };
    host::Fresh<Run> _run;
};

} // namespace Quokka::Meta
