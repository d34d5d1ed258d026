#pragma once
// A pseudo-terminal whose slave side is a serial port for the program and whose
// master side is served here, by a simulated device.
//
// The slave side stays open here as well, in raw mode: without it the master
// would see a hang-up whenever the program closes the port, and the line
// discipline would echo the program's frames back to it.
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "platform/Bytes.h"

namespace kx5 {

class PseudoTerminal {
 public:
  // Opens the pair; throws std::runtime_error when the system refuses.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The path the program opens as its serial port ("/dev/pts/3").
  const std::string& portPath() const { return slavePath_; }

  // Bytes to the program.
  void write(const Bytes& bytes);
  // Bytes from the program, on the Qt thread.
  std::function<void(const Bytes&)> onReceive;

  // Closes both sides: to the program the port vanishes.
  void close();

 private:
  void readMaster();

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kx5
