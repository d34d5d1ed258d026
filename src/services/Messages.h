#pragma once
// Texts the window and kx5ctl show from more than one place.
namespace kx5 {

inline constexpr char kPortUnavailable[] = "Port COM niedostępny";
// Follows kPortUnavailable when the system refuses this user the port: on Linux
// the serial devices belong to the dialout group.
inline constexpr char kPortNoPermissionLinux[] =
    "Brak uprawnień do portu. Dodaj użytkownika do grupy dialout:\n"
    "sudo usermod -aG dialout $USER\n"
    "a potem wyloguj się i zaloguj ponownie.";
// What to check when a port cannot be opened, goes away, or nothing answers on it.
inline constexpr char kPortChecks[] =
    "Sprawdź:\n"
    "– czy kabel i adapter USB są podłączone,\n"
    "– czy portu nie zajmuje inny program,\n"
    "– czy wybrano właściwy port (przycisk COM?).";
inline constexpr char kNoAnswerChecks[] =
    "Sprawdź:\n"
    "– czy KX-5 jest zasilany,\n"
    "– czy kabel jest podłączony do KX-5 i do komputera,\n"
    "– czy portu nie zajmuje inny program,\n"
    "– czy wybrano właściwy port (przycisk COM?).";
inline constexpr char kWrongPassword[] = "Błędne hasło";
inline constexpr char kWriteFailed[] = "Błąd zapisu";
inline constexpr char kLoggedOutMessage[] = "Wylogowano ze KX-5";
inline constexpr char kClockSet[] = "Ustawiono zegar w KX-5";
inline constexpr char kAskEraseLog[] = "Czy skasować rejestr zdarzeń ?";
inline constexpr char kLogErased[] = "Rejestr zdarzeń skasowany";
inline constexpr char kPasswordChanged[] = "Hasło zmienione";
inline constexpr char kFirmwareKeepPower[] = "NIE WYŁĄCZAJ KX-5 Z ZASILANIA";
inline constexpr char kFirmwareDone[] = "Aktualizacja zakonczona";
inline constexpr char kFirmwareFailed[] = "Brak odpowiedzi z KX-5, aktualizacja nieudana";
inline constexpr char kCannotSaveFile[] = "Nie można zapisać pliku ";

}  // namespace kx5
