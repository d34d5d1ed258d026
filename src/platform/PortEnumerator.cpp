/*
 * Builds the one-line label of a port from whichever fields are filled, and answers by a scan of a
 * fresh enumeration whether a named port is listed.
 */
#include "platform/PortEnumerator.h"

#include <algorithm>
#include <cctype>

namespace kx5 {

namespace {

bool containsIgnoringCase(const std::string& text, const std::string& part) {
  // Takes unsigned char because std::tolower is undefined for negative values, which a plain char
  // of a UTF-8 name can hold.
  const auto lower = [](unsigned char c) { return std::tolower(c); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

}  // namespace

std::string PortDeviceText(const PortInfo& port) {
  std::string text = port.description;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  // Many adapters repeat their maker in the description ("Prolific USB-to-Serial").
  if (!port.manufacturer.empty() && !containsIgnoringCase(port.description, port.manufacturer))
    add(port.manufacturer);
  if (!port.serialNumber.empty()) add("nr " + port.serialNumber);
  if (text.empty()) return port.device;
  // "Prolific USB-to-Serial" by "Prolific" without a serial number gives "Prolific USB-to-Serial
  // (/dev/ttyUSB0)".
  return port.device.empty() ? text : text + " (" + port.device + ")";
}

bool PortEnumerator::Present(const std::string& name) {
  const auto ports = Enumerate();
  return ports &&
         std::any_of(ports->begin(), ports->end(), [&](const PortInfo& p) { return p.name == name; });
}

}  // namespace kx5
