#pragma once
// The camera pointer never sits on the player's runner: after the pointer has placed its marker,
// a marker that would cover the runner on the screen slides along the border (an arrow) or up
// (a cross) until it is clear of it.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace host {
class Camera;
class Canvas;
} // namespace host
class Player;
class QuestPointer;

class PointerClear : public host::Component {
public:
    static constexpr float Margin = 12; // screen pixels kept between the marker and the runner

    // Set in the scene; created after the pointer, so it runs after it.
    host::Ref<QuestPointer> Pointer;
    host::Ref<Player> Runner;
    host::Ref<host::Camera> Camera;
    host::Ref<host::Canvas> Canvas;

    // The runner on the screen, in pixels, feet to head.
    host::Rect RunnerRect() const;
    // The marker on the screen, in pixels.
    host::Rect MarkerRect() const;

    void OnLateUpdate() override;
};
