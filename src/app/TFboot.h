#pragma once
// The firmware-update window "Bootloader": choose a ".nfr" file, then send it
// to the device's bootloader in numbered blocks of 128 bytes, each confirmed by
// a lone "!" byte.
//
// Re-entrancy: the transfer handles events while it waits for each
// confirmation, so clicks reach the window meanwhile; while a transfer runs, a
// second START, a new file and closing the window are refused.
#include <cstdint>

#include "app/WindowOwner.h"
#include "controls/Control.h"
#include "platform/Bytes.h"
#include "platform/Host.h"
#include "services/Maintenance.h"

namespace kx5 {

class TFboot : public Form {
 public:
  static constexpr std::size_t kBlockSize = Maintenance::kBlockSize;
  static constexpr std::uint8_t kPadding = Maintenance::kPadding;
  static constexpr std::uint8_t kAck = Maintenance::kAck;
  static constexpr int kResendAllowance = Maintenance::kResendAllowance;  // for the whole transfer
  static constexpr std::uint16_t kAckTimeoutTicks = Maintenance::kAckTimeoutTicks;

  explicit TFboot(WindowOwner& main);

  void FormCreate();
  void Button1Click();      // "Plik"
  void ButtonStartClick();  // "START"
  void FormClose();
  bool Transferring() const { return transferring_; }

  std::uint16_t FirmwareSize = 0;
  Control Label1, Button1, ButtonStart, LabelNazwaPliku, BarBoot;
  FileDialog OpenDialogBoot{FileDialog::Kind::Open, "KX-5 firmware|*.nfr", "nfr", "", "", ""};

 private:
  void setTransferring(bool on);

  WindowOwner& main_;
  Bytes image_;  // the whole checked file: tag, payload, check byte
  bool transferring_ = false;
};

}  // namespace kx5
