#pragma once
// Everything a user can see of the window, to show that an operation changed nothing.
#include <string>
#include <tuple>
#include <vector>

#include "app/TMain.h"

namespace kx5::test {

using ControlState = std::tuple<std::string, std::string, bool, int, bool, Color>;
struct WindowSnapshot {
  std::vector<ControlState> controls;
  std::uint8_t tempMin, tempMax, tempCorrection;
  friend bool operator==(const WindowSnapshot&, const WindowSnapshot&) = default;
};

inline WindowSnapshot Snapshot(const TMain& main) {
  WindowSnapshot s{{}, main.config.TempMin, main.config.TempMax, main.config.TempCorrection};
  for (const Control* c : main.controls())
    s.controls.emplace_back(c->name(), c->text(), c->checked(), c->itemIndex(), c->enabled(), c->color());
  return s;
}

}  // namespace kx5::test
