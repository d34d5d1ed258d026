#pragma once
// Colours of the window. The two system colours stay symbolic, so that a view
// can paint them in the platform's own shades.
#include <cstdint>

namespace kx5 {

struct Color {
  enum class Kind : std::uint8_t { Rgb, ButtonFace, Window };
  Kind kind = Kind::Rgb;
  std::uint8_t r = 0, g = 0, b = 0;

  friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {Color::Kind::Rgb, r, g, b}; }

inline constexpr Color clBtnFace{Color::Kind::ButtonFace, 240, 240, 240};
inline constexpr Color clWindow{Color::Kind::Window, 255, 255, 255};
inline constexpr Color clBlack = Rgb(0, 0, 0);
inline constexpr Color clRed = Rgb(255, 0, 0);
inline constexpr Color clLime = Rgb(0, 255, 0);
inline constexpr Color clGreen = Rgb(0, 128, 0);
inline constexpr Color clBlue = Rgb(0, 0, 255);
inline constexpr Color clNavy = Rgb(0, 0, 128);
inline constexpr Color clGray = Rgb(128, 128, 128);
inline constexpr Color clSkyBlue = Rgb(166, 202, 240);
inline constexpr Color clConfirmedNumber = Rgb(255, 255, 153);
inline constexpr Color clConfirmedOn = Rgb(255, 204, 153);
inline constexpr Color clConfirmedOff = Rgb(204, 255, 153);

}  // namespace kx5
