#pragma once
// The view probe on a runner: while it touches a live camera's view surface (layer "FOV") the
// runner is flagged as in the picture. It acts only while a level is in progress, so a surface
// left over from another attempt flags nobody.

#include "host/core/Component.h"
#include "host/core/Object.h"

class Player;

class FovTrigger : public host::Component {
public:
    host::Ref<Player> _player;

    void OnTriggerEnter(host::Collider& other) override;
    void OnTriggerStay(host::Collider& other) override;
    void OnTriggerExit(host::Collider& other) override;

private:
    void Touch(host::Collider& other, bool inView);
};
