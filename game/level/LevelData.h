#pragma once
// Level configuration carried by the scene; nothing in play reads it.

#include "host/core/GameObject.h"
#include "host/core/Object.h"

struct LevelData {
    int Level = 0; // the level number the entry is for
    host::Ref<host::GameObject> FinishLine;
};
