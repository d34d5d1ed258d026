#pragma once
// Texts the window shows from more than one place.
namespace kx5 {

inline constexpr char kPortUnavailable[] = "Port COM niedostępny";
// Follows kPortUnavailable when the system refuses this user the port: on Linux
// the serial devices belong to the dialout group.
inline constexpr char kPortNoPermissionLinux[] =
    "Brak uprawnień do portu. Dodaj użytkownika do grupy dialout:\n"
    "sudo usermod -aG dialout $USER\n"
    "a potem wyloguj się i zaloguj ponownie.";
inline constexpr char kWrongPassword[] = "Błędne hasło";
inline constexpr char kWriteFailed[] = "Błąd zapisu";

}  // namespace kx5
