// The system's port list.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>

#include "platform/SystemPortEnumerator.h"

namespace kx5 {
namespace {

#ifdef _WIN32
// Windows lists its ports in the registry's order (the order the values were made in, which
// wine keeps by the values' names), not in the order of the port names; each port's device is
// the value's name.
TEST(SystemPortEnumerator, PortsComeInTheRegistrysOrder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, REG_OPTION_VOLATILE,
                      KEY_READ | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    GTEST_SKIP() << "the port list may be changed by an administrator only";
  const struct {
    const wchar_t* device;
    const wchar_t* port;
  } added[] = {{L"\\Device\\kx5test1", L"COM249"}, {L"\\Device\\kx5test9", L"COM248"}};
  for (const auto& a : added)
    RegSetValueExW(key, a.device, 0, REG_SZ, reinterpret_cast<const BYTE*>(a.port),
                   static_cast<DWORD>((wcslen(a.port) + 1) * sizeof(wchar_t)));
  const auto ports = SystemPortEnumerator().Enumerate();
  for (const auto& a : added) RegDeleteValueW(key, a.device);
  RegCloseKey(key);
  ASSERT_TRUE(ports.has_value());
  std::vector<std::pair<std::string, std::string>> ours;
  for (const PortInfo& p : *ports)
    if (p.device.find("kx5test") != std::string::npos) ours.emplace_back(p.name, p.device);
  EXPECT_EQ(ours, (std::vector<std::pair<std::string, std::string>>{{"COM249", "\\Device\\kx5test1"},
                                                                    {"COM248", "\\Device\\kx5test9"}}));
  EXPECT_FALSE(SystemPortEnumerator().Present("COM249"));  // gone with its value, and no device
}
#else
// Every port listed is a device that is there, in the order of the names.
TEST(SystemPortEnumerator, PortsAreDevicesInTheOrderOfTheirNames) {
  const auto ports = SystemPortEnumerator().Enumerate();
  ASSERT_TRUE(ports.has_value());
  for (const PortInfo& p : *ports) {
    EXPECT_EQ(p.device, "/dev/" + p.name);
    EXPECT_TRUE(SystemPortEnumerator().Present(p.name)) << p.name;
  }
  EXPECT_TRUE(std::is_sorted(ports->begin(), ports->end(),
                             [](const PortInfo& a, const PortInfo& b) { return a.name < b.name; }));
  EXPECT_FALSE(SystemPortEnumerator().Present("kx5-no-such-port"));
}
#endif

}  // namespace
}  // namespace kx5
