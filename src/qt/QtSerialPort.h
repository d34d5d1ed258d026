#pragma once
// The core's serial port on QSerialPort: 8 data bits, no parity, one stop bit,
// no flow control; the modem lines stay down until the core raises them.
#include <QSerialPort>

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
  void errorOccurred(QSerialPort::SerialPortError error);

  QSerialPort port_;
  int baud_ = 4800;
};

}  // namespace kx5
