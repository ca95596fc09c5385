#pragma once
// The playing screen's coin counter: shows ScoreManager's coins of the level, rewritten only when
// the count changes.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Object.h"

namespace host {
class Text;
}

class CoinCounter : public host::Component {
public:
    host::Ref<host::Text> _text;

    void OnEnable() override;
    void OnUpdate() override;

private:
    void Show(bool always);

    struct Run {
        int shown = 0;
    };
    host::Fresh<Run> _run;
};
