#pragma once

#include <chrono>
#include <functional>

namespace velto {

// How a pause is waited (between download attempts, for one). Empty: the thread really sleeps.
// Tests pass a function that records the pauses instead.
using Bekleme = std::function<void(std::chrono::milliseconds)>;

// The clock caches are aged by. Empty: the steady clock.
using Saat = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace velto
