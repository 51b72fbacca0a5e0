#pragma once

#include <atomic>

namespace velto {

// The game-open flag: set by the launch (its atomic exchange lets exactly one launch through),
// cleared by a failed launch or when the game watch sees the client end. The mod commands and
// `yeniden_ac` refuse to act while it is set.
inline std::atomic<bool> oyun_acik{false};

}  // namespace velto
