#pragma once
// A progress bar on a terminal, moved by a service's steps. It draws only when
// its share changes, and clears its line when it goes.
#include <memory>
#include <ostream>
#include <string>

namespace kx5::cli {

class Progress {
 public:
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
  int lastPercent_ = -1;
};

}  // namespace kx5::cli
