#pragma once
// The simulated KX-5 as a serial port inside the program (--simulate of the
// window and of kx5ctl): bytes written go to the device, and its replies come
// back, through a line paced at the port's speed on the loop's timers (10 bits
// a byte, 2.08 ms at 4800 baud), as on the cable; no pseudo-terminal, so it
// works on every system. Any other port name is opened on `other`, the
// system's port, so the real ports stay usable beside the simulator.
//
// Threading: runs on its event loop, like the device.
#include <memory>
#include <string>

#include "platform/SerialPort.h"
#include "sim/Kx5Device.h"
#include "sim/PacedLine.h"

namespace kx5::sim {

class SimulatedPort : public SerialPort {
 public:
  // The name the simulator is listed and opened under.
  static constexpr const char* kPortName = "SIM";
  // What the port list says of the device behind it.
  static constexpr const char* kDeviceName = "KX-5 (symulator)";

  // `other` may be null: then only the simulator opens.
  SimulatedPort(EventLoop& loop, SerialPort* other);
  ~SimulatedPort() override;

  void open(const std::string& name) override;
  void close() override;
  bool isOpen() const override;
  void setBaudRate(int baud) override;
  void write(const Bytes& bytes) override;
  bool setDtr(bool on) override;
  bool setRts(bool on) override;
  bool simulated() const override { return simulatorOpen_; }

  Kx5Device& device() { return *device_; }
  // True while the simulator, not the other port, is open.
  bool simulatorOpen() const { return simulatorOpen_; }
  // Takes the simulator away as a pulled-out adapter would: an open port fails.
  void unplug();

 private:
  void lineFailed(const std::string& message);

  EventLoop& loop_;
  SerialPort* other_;
  bool simulatorOpen_ = false;
  bool otherOpen_ = false;
  bool unplugged_ = false;
  int baud_ = kLineBaud;
  std::unique_ptr<PacedLine> toPc_;
  std::unique_ptr<Kx5Device> device_;
  std::unique_ptr<PacedLine> toDevice_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kx5::sim
