/*
 * Loads a firmware file, checks it and sends it to the device, with transferring_ as the one flag
 * that the handlers and the close query consult. Button1Click fills image_ from a file that passed
 * its check; ButtonStartClick sends that image through the owner's maintenance service, then shows
 * the logged-out state, disconnects and closes, whether or not the sending succeeded. FormCreate
 * and FormClose tell the owner that the window opens and goes, so they belong around its modal
 * showing.
 */
#include "app/TFboot.h"

#include <algorithm>
#include <chrono>

#include "app/FilePlaces.h"
#include "link/Commands.h"
#include "maintenance/FirmwareFile.h"
#include "services/Messages.h"

namespace kx5 {

namespace {
using namespace std::chrono_literals;
constexpr int kFullBar = 100;
}  // namespace

TFboot::TFboot(WindowOwner& main)
    : Form("TFboot", "Bootloader"),
      Label1(*this, "Label1", ControlKind::Label),
      Button1(*this, "Button1", ControlKind::Button),
      ButtonStart(*this, "ButtonStart", ControlKind::Button),
      LabelNazwaPliku(*this, "LabelNazwaPliku", ControlKind::Label),
      BarBoot(*this, "BarBoot", ControlKind::Gauge),
      main_(main) {
  Label1.setText("Aktualizacja frimware");
  Button1.setText("Plik");
  ButtonStart.setText("START");
  ButtonStart.setEnabled(false);
  BarBoot.setMaximum(kFullBar);
  BarBoot.setVisible(false);
  Button1.OnClick = main_.Guarded([this] { Button1Click(); });
  ButtonStart.OnClick = main_.Guarded([this] { ButtonStartClick(); });
  // Closing must not cut a running transfer short.
  OnCloseQuery = [this] { return !transferring_; };
}

void TFboot::FormCreate() {
  LabelNazwaPliku.setText("");
  main_.WindowOpened();
  main_.Loop().processPendingEvents();
}

void TFboot::FormClose() { main_.WindowClosed(); }

// While the blocks go, the window's buttons are ignored: they show it.
void TFboot::setTransferring(bool on) {
  transferring_ = on;
  Button1.setEnabled(!on);
  // START comes back only while an image of at least kMinFirmwareFile bytes is held, so the end of
  // a transfer cannot enable it without a file.
  ButtonStart.setEnabled(!on && image_.size() >= kMinFirmwareFile);
}

void TFboot::Button1Click() {
  if (transferring_) return;  // the file being sent stays
  OpenDialogBoot.initialDir = StartFolder(FileKind::Firmware, main_.WindowHost(), main_.WindowSettings());
  // Cancelling returns before anything is cleared, so a file chosen earlier stays ready to send.
  if (!main_.WindowHost().executeFileDialog(OpenDialogBoot)) return;
  const std::string name = OpenDialogBoot.fileName;
  RememberFolder(FileKind::Firmware, name, main_.WindowSettings());
  LabelNazwaPliku.setText(name);
  ButtonStart.setEnabled(false);
  image_.clear();
  FirmwareSize = 0;
  // Loading goes into a local: image_ was emptied above and stays empty if the check fails or
  // throws, with START left disabled.
  Bytes loaded;
  try {
    if (!LoadAndCheckFirmware(name, main_.WindowHost(), loaded)) {
      main_.Record(Outcome::BadFile);
      return;
    }
  } catch (...) {
    main_.Record(Outcome::BadFile);  // the handler that gets it shows why
    throw;
  }
  image_ = std::move(loaded);
  FirmwareSize = static_cast<std::uint16_t>(image_.size());
  ButtonStart.setEnabled(true);
}

void TFboot::ButtonStartClick() {
  if (transferring_ || image_.size() < kMinFirmwareFile) return;
  Host& host = main_.WindowHost();
  EventLoop& loop = main_.Loop();
  RequestEngine& engine = main_.Engine();
  if (!main_.PortOpen()) {
    main_.Record(Outcome::PortError);
    host.beep();
    host.messageBox(MsgIcon::Error, kPortUnavailable, MsgButtons::Ok);
    return;
  }
  setTransferring(true);
  // Gives the buttons back even when something below throws; on the normal path it runs once more
  // after Close, with the flag already false.
  struct Restore {
    TFboot& window;
    ~Restore() { window.setTransferring(false); }
  } restore{*this};
  // Only an "!" that comes from here on answers a block.
  engine.ForgetAck();

  main_.ShowLoggedOut();
  host.beep();
  host.messageBox(MsgIcon::Warning, kFirmwareKeepPower, MsgButtons::Ok);
  BarBoot.setVisible(true);
  const Outcome sent =
      main_.DeviceMaintenance().SendFirmware(image_, [this](int percent) { BarBoot.setPosition(percent); });
  if (sent == Outcome::Done) {
    main_.Record(Outcome::Done);
    host.messageBox(MsgIcon::Information, kFirmwareDone, MsgButtons::Ok);
  } else {
    main_.Record(Outcome::NoAnswer);
    host.beep();
    host.messageBox(MsgIcon::Error, kFirmwareFailed, MsgButtons::Ok);
    loop.processPendingEvents();
  }
  main_.ShowLoggedOut();
  main_.Disconnect();
  loop.sleep(kFirmwareBeforeClosing);
  // OnCloseQuery refuses while transferring_ is set, so the flag has to drop before Close.
  setTransferring(false);
  Close();
}

}  // namespace kx5
