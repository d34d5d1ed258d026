#pragma once
// The firmware-update window "Bootloader": choose a ".nfr" file, then send it
// to the device's bootloader in numbered blocks of 128 bytes, each confirmed by
// a lone "!" byte.
//
// Re-entrancy: the transfer handles events while it waits for each
// confirmation, so clicks reach the window meanwhile; while a transfer runs, a
// second START, a new file and closing the window are refused.
#include <cstdint>
#include <memory>

#include "controls/Control.h"
#include "platform/Bytes.h"
#include "platform/EventLoop.h"
#include "platform/Host.h"

namespace kx5 {

class TMain;

class TFboot : public Form {
 public:
  static constexpr std::size_t kBlockSize = 128;
  static constexpr std::uint8_t kPadding = 0xFF;
  static constexpr std::uint8_t kAck = '!';
  static constexpr int kResendAllowance = 2;  // for the whole transfer, not per block
  static constexpr int kAckTimeoutTicks = 10;

  explicit TFboot(TMain& main);
  ~TFboot() override;

  void FormCreate();
  void Button1Click();      // "Plik"
  void ButtonStartClick();  // "START"
  void FormClose();
  bool Transferring() const { return transferring_; }

  std::uint16_t FirmwareSize = 0;
  Control Label1, Button1, ButtonStart, LabelNazwaPliku, BarBoot;
  FileDialog OpenDialogBoot{FileDialog::Kind::Open, "KX-5 firmware|*.nfr", "nfr", "", ""};

 private:
  // Sends the blocks; true when the last one was confirmed.
  bool SendBlocks();
  bool AwaitAck(const Bytes& data, int& resendsLeft);

  TMain& main_;
  Bytes image_;  // the whole checked file: tag, payload, check byte
  bool transferring_ = false;
  bool acked_ = false;  // the latest receive event was a lone "!"
  int ticksLeft_ = 0;
  std::unique_ptr<Timer> tick_;
};

}  // namespace kx5
