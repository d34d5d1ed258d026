#pragma once
// The budget of a wait on the real clock in the tests that run the program over a pseudo-terminal
// or Qt's loop. Such a wait tells "it happens" (a login, a reply, a message, an offer) from "it
// never happens" (a hang, a lost reply, a missing signal), and any finite budget tells those
// apart; so the budget is not the time a step takes (a tenth of a second to four seconds here)
// but that time with what a loaded 2-core machine may add to it, many times over. It stays under
// every time the program itself gives up after (the reconnect watch's minute) and under CTest's
// time-out, so a fault still fails, and quickly enough.
#include <chrono>

namespace kx5::test {

inline constexpr std::chrono::milliseconds kHappensWithin{30000};

}  // namespace kx5::test
