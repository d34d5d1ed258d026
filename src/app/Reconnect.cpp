/*
 * Connecting copies the entry of the port being opened out of the latest listing, and that copy is
 * the identity a later watch compares against. Start arms a periodic timer whose ticks run Look,
 * which searches a fresh list through Find and sets the label and the button to match. A click
 * ends the watch before it asks the owner to connect. Whether a watch is running is kept nowhere
 * but in the timer's enabled state.
 */
#include "app/Reconnect.h"

#include <algorithm>

namespace kx5 {

namespace {
constexpr char kWaiting[] = "Czekam na powrót adaptera: ";
constexpr char kReturned[] = "Adapter wrócił: ";
constexpr char kNotReturned[] = "Adapter nie wrócił: ";
constexpr char kGoneAgain[] = "Brak portu ";

// Rounds up to whole seconds: 59001 ms reads 60 s and 1 ms still reads 1 s, so a wait with time
// left does not show 0.
std::string WaitingText(const PortInfo& adapter, Millis left) {
  return kWaiting + PortDeviceText(adapter) + " (" + std::to_string((left.count() + 999) / 1000) + " s)";
}
}  // namespace

Reconnect::Reconnect(Form& window, Owner& owner)
    : Label_stan_portu(window, "Label_stan_portu", ControlKind::Label),
      Button_ponownie(window, "Button_ponownie", ControlKind::Button),
      owner_(owner) {
  Button_ponownie.setText("Połącz ponownie");
  Button_ponownie.setHint("Połącz i zaloguj ponownie, z hasłem z pola HASŁO");
  Button_ponownie.setVisible(false);
  Button_ponownie.OnClick = owner.Guarded([this] { Button_ponownieClick(); });
  timer_ = owner.Loop().createTimer(kPeriod, owner.Guarded([this] { Look(); }));
}

Reconnect::~Reconnect() { timer_.reset(); }

void Reconnect::Listed(const std::vector<PortInfo>& ports) { listed_ = ports; }

void Reconnect::Connecting(const std::string& name) {
  Stop();
  const auto it =
      std::find_if(listed_.begin(), listed_.end(), [&](const PortInfo& p) { return p.name == name; });
  // A port absent from the last listing is still remembered, under its name alone.
  adapter_ = it != listed_.end() ? *it : PortInfo{name, name};
}

void Reconnect::Start() {
  if (adapter_.name.empty()) return;
  returned_.reset();
  deadline_ = owner_.Loop().now() + kLimit;
  Button_ponownie.setVisible(false);
  Label_stan_portu.setText(WaitingText(adapter_, kLimit));
  timer_->setEnabled(true);
}

void Reconnect::Stop() {
  timer_->setEnabled(false);
  returned_.reset();
  Label_stan_portu.setText("");
  Button_ponownie.setVisible(false);
}

bool Reconnect::Watching() const { return timer_->isEnabled(); }

std::optional<PortInfo> Reconnect::Find(const std::vector<PortInfo>& ports) const {
  std::optional<PortInfo> found;
  for (const PortInfo& p : ports) {
    // Known by its name alone, a port counts only when it is there: a list keeps a port
    // named on the command line whether or not it is.
    const bool same = adapter_.serialNumber.empty()
                          ? p.name == adapter_.name && owner_.Ports().Present(p.name)
                          : p.serialNumber == adapter_.serialNumber;
    if (!same) continue;
    // The old name wins at once, any other match only waits in `found`: with COM4 and COM5 sharing
    // a serial number and COM5 lost, COM4 is kept first, then COM5 is returned.
    if (p.name == adapter_.name) return p;
    if (!found) found = p;
  }
  return found;
}

void Reconnect::Look() {
  const Millis left = deadline_ - owner_.Loop().now();
  // A list that cannot be read this time leaves things as they were.
  if (const auto ports = owner_.Ports().Enumerate()) returned_ = Find(*ports);
  if (returned_) {
    Label_stan_portu.setText(kReturned + PortDeviceText(*returned_));
    Button_ponownie.setVisible(true);
  } else {
    // Also reached when an adapter that had come back goes away again: the offer is withdrawn and
    // the countdown resumes.
    Button_ponownie.setVisible(false);
    Label_stan_portu.setText(left.count() > 0 ? WaitingText(adapter_, left)
                                              : kNotReturned + PortDeviceText(adapter_));
  }
  // After the minute an offer made stays until it is taken or another connection is made.
  if (left.count() <= 0) timer_->setEnabled(false);
}

void Reconnect::Button_ponownieClick() {
  if (!returned_) return;
  // Copied first, because Stop empties returned_; Stop also clears the label, so the failure text
  // has to come after it.
  const std::string name = returned_->name;
  Stop();
  if (!owner_.ConnectAgain(name)) Label_stan_portu.setText(kGoneAgain + name);
}

}  // namespace kx5
