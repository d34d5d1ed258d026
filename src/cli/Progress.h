#pragma once
// A progress bar on a terminal, following a gauge of the window model. It draws
// only when the gauge moves, and clears its line when it goes.
#include <memory>
#include <ostream>
#include <string>

#include "controls/Control.h"

namespace kx5::cli {

class Progress {
 public:
  Progress(std::ostream& terminal, Control& gauge, std::string label);
  // A bar a service's progress moves through Show.
  Progress(std::ostream& terminal, std::string label);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The bar for `percent` of `width` cells, as drawn.
  static std::string Bar(int percent, int width);
  // Draws `position` of `maximum`, when its share has changed.
  void Show(int position, int maximum);

 private:
  std::ostream& terminal_;
  std::string label_;
  std::shared_ptr<bool> alive_;
  int lastPercent_ = -1;
};

}  // namespace kx5::cli
