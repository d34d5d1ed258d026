#pragma once
// The core's serial port on the system's own calls (a termios terminal on POSIX,
// a COM port opened overlapped on Windows: SystemSerialPortPosix.cpp,
// SystemSerialPortWindows.cpp): 8 data bits, no parity, one stop bit, no flow
// control; the modem lines stay down until the core raises them. Received bytes
// are handed on from the loop as they arrive; a port that goes away fails once,
// with the system's own words for why, and is closed.
#include <memory>
#include <string>

#include "platform/SerialPort.h"
#include "platform/WatchingLoop.h"

namespace kx5 {

class SystemSerialPort : public SerialPort {
 public:
  explicit SystemSerialPort(WatchingLoop& loop);
  ~SystemSerialPort() override;
  SystemSerialPort(const SystemSerialPort&) = delete;
  SystemSerialPort& operator=(const SystemSerialPort&) = delete;

  void open(const std::string& name) override;
  void close() override;
  bool isOpen() const override;
  void setBaudRate(int baud) override;
  // Hands the whole frame to the system before it returns: a caller may pause
  // without handling events right after (the restart before the bootloader's two seconds).
  void write(const Bytes& bytes) override;
  bool setDtr(bool on) override;
  bool setRts(bool on) override;

  // A frame of 133 bytes takes 0.28 s at 4800 baud; a driver that is slower than that is stuck.
  static constexpr Millis kWriteLimit{1000};

 private:
  struct System;  // the open port's descriptor or handle and what it is reading

  // The system's part: the port by its name, closed again; the line's speed.
  void openSystem(const std::string& name);
  void closeSystem();
  // What the destructor does on every system, before the system's part goes.
  void shutDown();
  void applyBaudRate();
  // Hands bytes on; from the system's read.
  void received(const Bytes& bytes);
  // The port went away: closed at once, its failure reported from the loop,
  // outside the system's read.
  void lost(const std::string& message);

  WatchingLoop& loop_;
  int baud_ = 4800;
  std::unique_ptr<System> system_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kx5
