#pragma once
// The main window on the test bench: TMain over the virtual port, the fake host
// and a scripted port list, with the simulated KX-5 at the other end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/TMain.h"
#include "platform/PortEnumerator.h"
#include "platform/Settings.h"
#include "support/SimulatedKx5.h"

namespace kx5::test {

struct FakePorts : PortEnumerator {
  std::optional<std::vector<PortInfo>> Enumerate() override {
    ++reads;
    return list;
  }
  // Listed and not gone, as a port named on the command line may be.
  bool Present(const std::string& name) override {
    return !absent.count(name) && list &&
           std::any_of(list->begin(), list->end(), [&](const PortInfo& p) { return p.name == name; });
  }
  std::optional<std::vector<PortInfo>> list = std::vector<PortInfo>{{"COM1", "\\Device\\Serial0"}};
  std::set<std::string> absent;  // listed, but not there
  int reads = 0;                 // how often the list was read
};

struct MainBench : Bench {
  DefaultSettings settings;
  FakePorts ports;
  std::unique_ptr<TMain> main;

  void start() { main = std::make_unique<TMain>(WindowServices{loop, port, host, settings, ports}); }

  // Connects and logs in as a user would; true when logged in.
  bool login() {
    main->Button_polacz.Click();
    return main->LoggedIn();
  }
  std::vector<long long> sendTimes(std::uint8_t code) const {
    std::vector<long long> out;
    for (const auto& s : port.sent())
      if (s.bytes.size() > 1 && s.bytes[1] == code) out.push_back(s.at.count());
    return out;
  }
};

// The window on the bench, logged in to the simulated KX-5; the host's clock set first when given.
struct LoggedInMain {
  explicit LoggedInMain(std::optional<LocalDateTime> clock = std::nullopt) {
    b.start();
    if (clock) b.host.clock = *clock;
    EXPECT_TRUE(b.login());
  }
  TMain& main() { return *b.main; }
  MainBench b;
};

}  // namespace kx5::test
