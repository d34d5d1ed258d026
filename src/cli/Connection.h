#pragma once
// One connection of a kx5ctl command to the device, on the session service: the
// port, the login, the logout and the closing, each with the waits, pauses and
// messages the window has for them. It keeps the first failure of the command:
// that failure decides the exit code, whatever came after it.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "cli/CliHost.h"
#include "platform/Settings.h"
#include "services/Outcome.h"
#include "services/Services.h"
#include "services/Session.h"

namespace kx5::cli {

class Connection : private Session::Presenter {
 public:
  Connection(const Services& services, CliHost& host, std::ostream& err, std::optional<std::string> password,
             std::optional<std::chrono::seconds> waitPort);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Session& session() { return session_; }
  RequestEngine& engine() { return session_.Engine(); }
  // The port the login opens: the first of the list, none when the list has none.
  const std::optional<std::string>& PortName() const { return portName_; }
  void SetPassword(const std::string& password) { password_ = password; }
  const std::string& Password() const { return password_; }

  // Opens the port (after --wait-port's wait) and logs in; false when that failed, said on
  // standard error.
  bool Login();
  // Only the port opened, with its pause (the firmware update logs in with the bootloader).
  bool OpenPort();
  // Runs `command` as the user command `name`; what escapes it is reported as the window
  // reports it, and the outcome it gives is kept.
  Outcome Run(const std::string& name, const std::function<Outcome()>& command);
  // Runs the loop until `done` holds; false when the link dropped first or `idle` said it
  // has waited long enough.
  bool WaitUntil(const std::function<bool()>& done, const std::function<bool()>& idle = {});
  // Logs out, when a login succeeded and the port is still open.
  void Logout();
  // Lets the port go without a word to the device (it is restarting).
  void Leave();
  void Record(Outcome outcome) { outcomes_.Record(outcome); }
  bool Failed() const { return outcomes_.FirstFailure().has_value(); }
  // The exit code: the first failure of the command, else whether the command got done.
  int Finish(bool done) const;
  // A line of kx5ctl's own on standard error, in the terminal's encoding.
  void Say(const std::string& text) const;
  // What escaped an operation, recorded and said as the window says it.
  void HandleException(const std::exception& error);
  const Services& services() const { return services_; }

 private:
  void ExchangeFailed(std::uint8_t awaited) override;
  void PortFailed(const std::string& message);
  void WaitForPort();

  CliHost& host_;
  std::ostream& err_;
  Services services_;
  Session session_;
  std::optional<std::string> portName_;
  std::string password_;
  std::optional<std::chrono::seconds> waitPort_;
  bool noPort_ = false;
  bool loggedIn_ = false;
  OutcomeRecord outcomes_;  // never cleared: its first failure is the command's
};

inline constexpr char kNoPort[] = "Brak portu szeregowego: podaj --port";

// The exit code of what an operation came to.
int ExitCodeOf(Outcome outcome);

}  // namespace kx5::cli
