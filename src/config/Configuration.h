#pragma once
// The device's configuration as a plain value: the 41 parameters decoded into
// named fields. It holds exactly what a read puts into the window: texts up to
// their first zero byte, in the device's code page (Windows-1250), numbers as
// bytes, the boxes as flags, a "Temp. steruje" list as its item or none. Bits a
// read does not take in are not kept. Its codecs (device records, ".ncf" fields)
// and the table that names each field are in ConfigFields.h.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Bytes.h"

namespace kx5 {

// The alarm and normal texts of a row of "Wejścia" ("Wejście Załączone", "Wejście Wyłączone").
struct EventTexts {
  Bytes on, off;
  friend bool operator==(const EventTexts&, const EventTexts&) = default;
};

// One output group "OUT1" to "OUT4".
struct OutputSettings {
  Bytes onText, offText;  // "Zał.", "Wył."
  bool normallyClosed = false, monostable = false;
  std::uint8_t time = 0;                        // "T [s]"
  std::optional<std::uint8_t> tempControl = 0;  // "Temp. steruje": 0 "Brak" to 3 "T ALR", or none
  friend bool operator==(const OutputSettings&, const OutputSettings&) = default;
};

struct Configuration {
  static constexpr int kPhones = 8;
  static constexpr int kInputs = 5;
  static constexpr int kOutputs = 4;
  static constexpr int kMatrixRows = 8;  // IN1 to IN5, T1, BT, ZS
  static constexpr int kPages = 2;       // SMS, voice
  static constexpr std::uint8_t kTempControlItems = 4;

  // "Numery telefonów"
  std::array<Bytes, kPhones> phones;
  Bytes smsCentre, simPin, statusQuery;
  std::uint8_t smsLimit = 0, voiceLimit = 0;
  // "Wejścia"
  std::array<EventTexts, kInputs> inputs;
  EventTexts battery, supply;
  // "Opcje wejść": who is told of what, by SMS and by a call.
  std::array<std::array<std::array<bool, kPhones>, kPages>, kMatrixRows> notify{};
  bool autoTest = false;
  Bytes autoTestText;
  std::uint8_t autoTestHours = 0;
  // "Opcje wyjść"
  std::array<OutputSettings, kOutputs> outputs;
  bool sendConfirmation = false;
  Bytes confirmText;
  // "Czujnik temperatury"
  Bytes tempHighText, tempNormalText, tempLowText;
  std::uint8_t tempMin = 0, tempMax = 0, tempCorrection = 0, recordPeriod = 0;

  friend bool operator==(const Configuration&, const Configuration&) = default;
};

// The values before any read or file, as the field table's start values give
// them (a value-initialized Configuration is all empty and zero); the SIM PIN is
// a setting of its own.
Configuration StartConfiguration(std::string_view simPin);

}  // namespace kx5
