#pragma once
// Texts the window shows from more than one place.
namespace kx5 {

inline constexpr char kPortUnavailable[] = "Port COM niedostępny";
inline constexpr char kWrongPassword[] = "Błędne hasło";
inline constexpr char kWriteFailed[] = "Błąd zapisu";

}  // namespace kx5
