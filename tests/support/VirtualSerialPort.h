#pragma once
// A serial port on the virtual clock, wired to a simulated KX-5 through a line
// that can be paced at 4800 baud (10 bits a byte, about 2.08 ms). Bytes that
// arrive while the program is busy are handed over together in the next receive
// event, as a real port does.
#include <set>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "sim/Kx5Device.h"
#include "support/VirtualLoop.h"

namespace kx5::test {

struct SentFrame {
  Millis at;
  Bytes bytes;
};

class VirtualSerialPort : public SerialPort {
 public:
  explicit VirtualSerialPort(VirtualLoop& loop) : loop_(loop) {}

  void open(const std::string& name) override;
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  void setBaudRate(int baud) override { baud_ = baud; }
  void write(const Bytes& bytes) override;
  bool setDtr(bool on) override;
  bool setRts(bool on) override;

  // The device end of the line.
  void connect(sim::Kx5Device* device) { device_ = device; }
  void deviceTransmit(const Bytes& bytes);

  // Scripting.
  std::set<std::string> names{"COM1"};  // ports that open
  std::string openError = "Nie można otworzyć portu";
  PortFault openFault = PortFault::Other;
  bool paced = false;
  bool hasModemLines = true;

  // What happened.
  const std::vector<SentFrame>& sent() const { return sent_; }
  std::vector<Bytes> sentFramesWithCode(std::uint8_t code) const;
  std::string openedName() const { return openedName_; }
  int baud() const { return baud_; }
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }
  int receiveEvents() const { return receiveEvents_; }

 private:
  Millis byteArrival(Millis lineFree, std::size_t index) const;
  void arrive(std::uint8_t byte);

  VirtualLoop& loop_;
  sim::Kx5Device* device_ = nullptr;
  bool open_ = false;
  int baud_ = 0;
  bool dtr_ = false, rts_ = false;
  std::string openedName_;
  std::vector<SentFrame> sent_;
  Millis toDeviceFree_{0}, toPcFree_{0};
  Bytes inbox_;
  bool deliveryPosted_ = false;
  int receiveEvents_ = 0;
};

}  // namespace kx5::test
