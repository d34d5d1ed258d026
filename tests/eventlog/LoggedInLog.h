#pragma once
// The window logged in to the simulated KX-5 on the virtual clock at 2024-03-05 14:30,
// and the records the log tests give the device.
#include <gtest/gtest.h>

#include "support/MainBench.h"

namespace kx5::test {

// A record of the given type at 2024-03-05 14:07:<second>, reading 293 (+21,5).
inline Bytes LogRecord(int type, int second) {
  return {0x18, static_cast<std::uint8_t>(type << 4 | 3), 5,    14,
          7,    static_cast<std::uint8_t>(second),        0x25, 0x01};
}

struct LoggedInLog : LoggedInMain {
  LoggedInLog() : LoggedInMain(LocalDateTime{2024, 3, 5, 14, 30, 0, 0}) {}
  // The view ends with the line the end of a download writes.
  bool ended() const {
    const auto& lines = b.main->log.lines.lines();
    return !lines.empty() && lines.back().text == " Koniec historii";
  }
  // Downloads the simulated device's log to its end.
  void download() {
    main().log.ButtonPobierz.Click();
    ASSERT_TRUE(b.loop.runUntil([&] { return ended(); }, std::chrono::seconds(10)));
  }
};

}  // namespace kx5::test
