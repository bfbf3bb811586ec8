#pragma once
// The app's three scenes, loaded by number. The table names them too: it loads itself for the
// next hand and the menu when the player leaves.

inline constexpr int kLoadingScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kTableScene = 2;
