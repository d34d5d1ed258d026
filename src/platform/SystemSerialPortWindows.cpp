// The serial port on Windows: a COM port opened for overlapped reads. One read is
// always pending; the loop waits on its event, and each completion hands its
// bytes on and starts the next read. The interval time-out ends a read a few
// milliseconds after the last byte, so bytes go on as they arrive.
#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/FileAccess.h"
#include "platform/SystemSerialPort.h"

namespace kx5 {

namespace {

// Ends a read this long after its last byte (2.08 ms a byte at 4800 baud).
constexpr DWORD kReadInterval = 5;
// A read without any byte ends after this, only to start again: the port's wait never spins.
constexpr DWORD kReadIdle = 1000;

// "COM3" as the system opens it; the prefix also serves ports above COM9.
std::wstring DevicePath(const std::string& name) {
  const std::wstring wide = PathFromUtf8(name).wstring();
  return wide.starts_with(L"\\\\") ? wide : L"\\\\.\\" + wide;
}

}  // namespace

struct SystemSerialPort::System {
  HANDLE port = INVALID_HANDLE_VALUE;
  OVERLAPPED read{};
  OVERLAPPED written{};
  std::array<std::uint8_t, 4096> buffer{};
};

SystemSerialPort::SystemSerialPort(WatchingLoop& loop) : loop_(loop), system_(std::make_unique<System>()) {}

SystemSerialPort::~SystemSerialPort() { shutDown(); }

bool SystemSerialPort::isOpen() const { return system_->port != INVALID_HANDLE_VALUE; }

void SystemSerialPort::openSystem(const std::string& name) {
  System& s = *system_;
  const HANDLE port = CreateFileW(DevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  // A port another program holds is refused with "access denied"; on Windows it is never
  // this user's rights that keep a COM port closed.
  if (port == INVALID_HANDLE_VALUE) throw SerialPortError(SystemMessage(GetLastError()));
  const auto fail = [port](DWORD error) {
    CloseHandle(port);
    throw SerialPortError(SystemMessage(error));
  };
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port, &dcb)) fail(GetLastError());
  dcb.BaudRate = static_cast<DWORD>(baud_);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(port, &dcb)) fail(GetLastError());
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = kReadInterval;
  timeouts.ReadTotalTimeoutConstant = kReadIdle;
  // Three milliseconds a byte is slower than the line; a write taking longer is stuck.
  timeouts.WriteTotalTimeoutMultiplier = 3;
  timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(kWriteLimit.count());
  if (!SetCommTimeouts(port, &timeouts)) fail(GetLastError());
  PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
  s.read = {};
  s.written = {};
  // Manual-reset events: the loop looks at a signalled one without resetting it.
  s.read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  s.written.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!s.read.hEvent || !s.written.hEvent) {
    const DWORD error = GetLastError();
    if (s.read.hEvent) CloseHandle(s.read.hEvent);
    if (s.written.hEvent) CloseHandle(s.written.hEvent);
    fail(error);
  }
  s.port = port;
  // The lines start down; the core raises them itself. A port without them refuses
  // (wine's mapping of a pseudo-terminal does).
  setDtr(false);
  setRts(false);

  // Starts the next read; false when the port failed (then it is lost).
  const auto startRead = [this] {
    System& sys = *system_;
    if (ReadFile(sys.port, sys.buffer.data(), static_cast<DWORD>(sys.buffer.size()), nullptr, &sys.read) ||
        GetLastError() == ERROR_IO_PENDING)
      return true;
    lost(SystemMessage(GetLastError()));
    return false;
  };
  loop_.watch(s.read.hEvent, [this, startRead] {
    System& sys = *system_;
    DWORD count = 0;
    if (!GetOverlappedResult(sys.port, &sys.read, &count, FALSE)) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_INCOMPLETE) return;
      // Wine ends a read whose time ran out as failed where Windows ends it with what came.
      if (error == ERROR_TIMEOUT || error == WAIT_TIMEOUT) {
        const Bytes bytes(sys.buffer.begin(),
                          sys.buffer.begin() + std::min<ULONG_PTR>(sys.read.InternalHigh, sys.buffer.size()));
        if (startRead()) received(bytes);
        return;
      }
      // A pulled-out adapter fails the read (ERROR_BAD_COMMAND, ERROR_ACCESS_DENIED,
      // ERROR_OPERATION_ABORTED); wine's pseudo-terminal that closed, ERROR_BROKEN_PIPE.
      lost(SystemMessage(error));
      return;
    }
    // The next read is pending before the bytes go on: a wait inside their handler gets what follows.
    const Bytes bytes(sys.buffer.begin(), sys.buffer.begin() + count);
    if (!startRead()) return;
    received(bytes);
  });
  startRead();
}

void SystemSerialPort::closeSystem() {
  System& s = *system_;
  loop_.unwatch(s.read.hEvent);
  // The pending read lets go of its buffer before the handle closes.
  DWORD count = 0;
  if (CancelIoEx(s.port, &s.read) || GetLastError() != ERROR_NOT_FOUND)
    GetOverlappedResult(s.port, &s.read, &count, TRUE);
  CloseHandle(s.port);
  CloseHandle(s.read.hEvent);
  CloseHandle(s.written.hEvent);
  s.port = INVALID_HANDLE_VALUE;
  s.read = {};
  s.written = {};
}

void SystemSerialPort::applyBaudRate() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(system_->port, &dcb)) return;
  dcb.BaudRate = static_cast<DWORD>(baud_);
  SetCommState(system_->port, &dcb);
}

void SystemSerialPort::write(const Bytes& bytes) {
  if (!isOpen() || bytes.empty()) return;
  System& s = *system_;
  DWORD count = 0;
  // Waits for the write's end, which the write time-outs bound.
  if (!WriteFile(s.port, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &s.written) &&
      GetLastError() != ERROR_IO_PENDING) {
    lost(SystemMessage(GetLastError()));
    return;
  }
  if (!GetOverlappedResult(s.port, &s.written, &count, TRUE)) lost(SystemMessage(GetLastError()));
}

bool SystemSerialPort::setDtr(bool on) {
  return isOpen() && EscapeCommFunction(system_->port, on ? SETDTR : CLRDTR);
}

bool SystemSerialPort::setRts(bool on) {
  return isOpen() && EscapeCommFunction(system_->port, on ? SETRTS : CLRRTS);
}

}  // namespace kx5
