#pragma once
// Level configuration carried by the scene; nothing in play reads it.

enum class LevelManagerObjectType { Roads = 1, Obstacles = 2 };
