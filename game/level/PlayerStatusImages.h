#pragma once
// The row of runner icons: a runner still in play shows a green tick, one that is out a red cross,
// so the row reads without telling colours apart.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <memory>
#include <vector>

namespace host {
class Image;
struct Sprite;
} // namespace host

class PlayerStatusImages : public host::Component {
public:
    static constexpr host::Color Green{0, 1, 0, 1};
    static constexpr host::Color Red{1, 0, 0, 1};

    std::vector<host::Ref<host::Image>> _images; // one icon per runner

    // Icon i is in play when i < count, out otherwise.
    void SetImagesColor(int count);
    // The last icon still in play goes out; nothing changes when none is.
    void SetLastImage();

protected:
    void OnEnable() override;

private:
    void Show(host::Image& icon, bool inPlay);

    std::shared_ptr<host::Sprite> _tick;
    std::shared_ptr<host::Sprite> _cross;
};
