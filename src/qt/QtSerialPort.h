#pragma once
// The core's serial port on QSerialPort: 8 data bits, no parity, one stop bit,
// no flow control; the modem lines stay down until the core raises them.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <chrono>

#include "platform/SerialPort.h"

namespace kx5 {

class QtSerialPort : public SerialPort {
 public:
  QtSerialPort();
  ~QtSerialPort() override;

  void open(const std::string& name) override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  void setBaudRate(int baud) override;
  void write(const Bytes& bytes) override;
  bool setDtr(bool on) override;
  bool setRts(bool on) override;

 private:
  // A frame of 133 bytes takes 0.28 s at 4800 baud; a driver that is slower than that is stuck.
  static constexpr std::chrono::milliseconds kWriteLimit{1000};

  void errorOccurred(QSerialPort::SerialPortError error);
  void deliver();
  PortFault openFault(const std::string& name) const;

  QSerialPort port_;
  int baud_ = 4800;
  std::string path_;     // the device node of the open port (a name without a folder is in /dev)
  QByteArray received_;  // read from the port, not yet handed on
  bool deliveryQueued_ = false;
  QObject receiver_;  // takes queued deliveries with it when the port object goes
};

}  // namespace kx5
