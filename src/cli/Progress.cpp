/*
 * Keeps one terminal line up to date: each drawing returns to the line's start and flushes, and
 * the last percentage drawn decides whether a new drawing is needed.
 */
#include "cli/Progress.h"

#include <algorithm>

namespace kx5::cli {

namespace {
constexpr int kCells = 40;
}

Progress::Progress(std::ostream& terminal, std::string label)
    : terminal_(terminal), label_(std::move(label)) {
  // lastPercent_ starts at -1, so this 0 % is drawn.
  Show(0, 100);
}

Progress::~Progress() {
  // The 8 covers two spaces, two brackets, three digits and the percent sign.
  terminal_ << '\r' << std::string(label_.size() + kCells + 8, ' ') << '\r' << std::flush;
}

std::string Progress::Bar(int percent, int width) {
  percent = std::clamp(percent, 0, 100);
  const int filled = percent * width / 100;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

void Progress::Show(int position, int maximum) {
  const int max = std::max(1, maximum);
  const int percent = std::clamp(position * 100 / max, 0, 100);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  terminal_ << '\r' << label_ << ' ' << Bar(percent, kCells) << ' ' << percent << "%" << std::flush;
}

}  // namespace kx5::cli
