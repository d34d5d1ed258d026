// The port list on Windows: the values of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM in the
// registry's order (the value's name is the device, its data the port name), with
// the friendly name and maker SetupAPI knows for the port.
#include <windows.h>
// SetupAPI needs windows.h first.
#include <setupapi.h>

#include <map>

#include "platform/FileAccess.h"
#include "platform/SystemPortEnumerator.h"

namespace kx5 {

namespace {

// The class of serial and parallel ports ("Ports (COM & LPT)"), spelt out so that no GUID library is linked.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

std::string Utf8(const wchar_t* text) { return PathToUtf8(std::filesystem::path(text)); }

struct Described {
  std::string friendlyName;
  std::string manufacturer;
};

std::string DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t text[256] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(text),
                                         sizeof text - sizeof(wchar_t), nullptr))
    return {};
  return Utf8(text);
}

// What SetupAPI tells of each present port, by its port name.
std::map<std::string, Described> FriendlyNames() {
  std::map<std::string, Described> names;
  const HDEVINFO set = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    wchar_t port[256] = {};
    DWORD size = sizeof port - sizeof(wchar_t);
    DWORD type = 0;
    const bool named = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(port),
                                        &size) == ERROR_SUCCESS &&
                       type == REG_SZ;
    RegCloseKey(key);
    if (!named) continue;
    names[Utf8(port)] = {DeviceProperty(set, device, SPDRP_FRIENDLYNAME),
                         DeviceProperty(set, device, SPDRP_MFG)};
  }
  SetupDiDestroyDeviceInfoList(set);
  return names;
}

}  // namespace

std::optional<std::vector<PortInfo>> SystemPortEnumerator::Enumerate() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  const auto described = FriendlyNames();
  std::vector<PortInfo> ports;
  for (DWORD index = 0;; ++index) {
    // Room for 256 characters each; each entry is the text up to its terminating zero.
    wchar_t name[257] = {};
    wchar_t data[257] = {};
    DWORD nameLength = 256;
    DWORD dataSize = 256 * sizeof(wchar_t);
    DWORD type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                      &dataSize) != ERROR_SUCCESS)
      break;  // the end, or a value that cannot be read: the ports before it stay
    PortInfo port{Utf8(data), Utf8(name)};
    if (const auto it = described.find(port.name); it != described.end()) {
      port.description = it->second.friendlyName;
      port.manufacturer = it->second.manufacturer;
    }
    ports.push_back(std::move(port));
  }
  RegCloseKey(key);
  return ports;
}

bool SystemPortEnumerator::Present(const std::string& name) {
  if (PortEnumerator::Present(name)) return true;
  // A port the registry does not list yet, but Windows knows by its name.
  wchar_t target[512];
  if (QueryDosDeviceW(PathFromUtf8(name).c_str(), target, 512) != 0) return true;
  // Nor by its name: wine's COM ports, links to terminals, are not DOS device names. Such a port
  // is there when it opens, or is held open; a device that is gone is not found.
  const std::wstring wide = PathFromUtf8(name).wstring();
  const HANDLE port = CreateFileW((wide.starts_with(L"\\\\") ? wide : L"\\\\.\\" + wide).c_str(), 0, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (port != INVALID_HANDLE_VALUE) {
    CloseHandle(port);
    return true;
  }
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

}  // namespace kx5
