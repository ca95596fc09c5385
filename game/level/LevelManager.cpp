#include "level/LevelManager.h"

void LevelManager::Reset() { ++_resetCount; }

void LevelManager::FreePools() { ++_freePoolsCount; }
