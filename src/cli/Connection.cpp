#include "cli/Connection.h"

#include "cli/Options.h"
#include "cli/WaitPort.h"
#include "link/Commands.h"
#include "services/Messages.h"

namespace kx5::cli {

int ExitCodeOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return kDone;
    case Outcome::PasswordRefused:
      return kPasswordRefused;
    case Outcome::BadFile:
      return kBadFile;
    case Outcome::PortError:
      return kPortError;
    case Outcome::None:
    case Outcome::NoAnswer:
    case Outcome::WriteFailed:
    case Outcome::Incomplete:
    case Outcome::Failed:
    case Outcome::Differs:
      break;
  }
  return kFailed;
}

Connection::Connection(const Services& services, CliHost& host, std::ostream& err,
                       std::optional<std::string> password, std::optional<std::chrono::seconds> waitPort)
    : host_(host),
      err_(err),
      services_(services),
      session_(services.loop, services.port, host),
      password_(password ? *password : services.settings.value(setting::kAccessPassword)),
      waitPort_(waitPort) {
  session_.SetPresenter(this);
  session_.SetGuard([this](const std::function<void()>& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  });
  services_.port.onFailure = [this](const std::string& message) { PortFailed(message); };
  // The first port of the list, as the window chooses it.
  if (const auto found = services_.ports.Enumerate();
      found && !found->empty() && !found->front().name.empty())
    portName_ = found->front().name;
  session_.StartTimer();
}

Connection::~Connection() {
  // A port still open is closed as the window closes it; one closed already is left alone,
  // which spares the pause of a second disconnect.
  if (session_.PortOpen()) Leave();
  services_.port.onFailure = nullptr;
  session_.SetPresenter(nullptr);
}

void Connection::Say(const std::string& text) const {
  err_ << (host_.toTerminal ? host_.toTerminal(text) : text) << '\n';
}

void Connection::HandleException(const std::exception& error) {
  const auto* portError = dynamic_cast<const SerialPortError*>(&error);
  outcomes_.Record(portError ? Outcome::PortError : Outcome::Failed);
  if (portError) {
    host_.beep();
    host_.messageBox(MsgIcon::Error, PortFaultText(portName_.value_or(""), *portError), MsgButtons::Ok);
  } else {
    host_.messageBox(MsgIcon::Error, error.what(), MsgButtons::Ok);
  }
}

void Connection::PortFailed(const std::string& message) {
  // The adapter went away: the waits end, and the command with them. kx5ctl does not wait
  // for it to come back.
  engine().AbandonWaits();
  session_.MarkLoggedOut();
  session_.CloseLine();
  HandleException(SerialPortError(message, PortFault::Vanished));
}

void Connection::ExchangeFailed(std::uint8_t) { outcomes_.Record(Outcome::NoAnswer); }

Outcome Connection::Run(const std::string& name, const std::function<Outcome()>& command) {
  Outcome outcome = Outcome::None;
  try {
    engine().RunCommand(name, [&] { outcome = command(); });
  } catch (const std::exception& error) {
    HandleException(error);
    return outcomes_.FirstFailure().value_or(Outcome::Failed);
  }
  if (outcome != Outcome::None) outcomes_.Record(outcome);
  return outcome;
}

void Connection::WaitForPort() {
  if (!waitPort_) return;
  cli::WaitForPort(services_.loop, services_.port, *portName_, *waitPort_, [&] {
    Say("Czekam na port " + *portName_ + " (najwyżej " + std::to_string(waitPort_->count()) + " s)");
  });
}

bool Connection::OpenPort() {
  if (!portName_) {
    Say(kNoPort);
    noPort_ = true;
    return false;
  }
  WaitForPort();
  const Outcome opened = Run("login", [&] {
    services_.loop.processPendingEvents();
    session_.EnableTimer();
    if (!session_.PortOpen()) session_.Open(*portName_);
    session_.RaiseLines();
    return Outcome::None;
  });
  return opened == Outcome::None && session_.PortOpen();
}

bool Connection::Login() {
  if (!portName_) {
    Say(kNoPort);
    noPort_ = true;
    return false;
  }
  WaitForPort();
  Run("login", [&] {
    services_.loop.processPendingEvents();
    session_.EnableTimer();
    if (!session_.PortOpen()) session_.Open(*portName_);
    if (!session_.PortOpen()) return Outcome::None;
    session_.RaiseLines();
    const Outcome login = session_.LogIn(password_);
    if (login == Outcome::PasswordRefused) {
      outcomes_.Record(login);
      host_.beep();
      host_.messageBox(MsgIcon::Error, kWrongPassword, MsgButtons::Ok);
      services_.loop.processPendingEvents();
      return Outcome::None;
    }
    // No answer: the engine has said so and closed the line; its failure is recorded.
    return login == Outcome::Done ? login : Outcome::None;
  });
  loggedIn_ = session_.LoggedIn();
  return loggedIn_;
}

bool Connection::WaitUntil(const std::function<bool()>& done, const std::function<bool()>& idle) {
  while (!done()) {
    if (!session_.LoggedIn()) return false;
    if (idle && idle()) return false;
    services_.loop.waitForEvents();
  }
  return true;
}

void Connection::Logout() {
  if (!loggedIn_ || !session_.PortOpen()) return;
  Run("logout", [&] {
    const Outcome out = session_.LogOut();
    if (out == Outcome::Done) {
      host_.beep();
      host_.messageBox(MsgIcon::Information, kLoggedOutMessage, MsgButtons::Ok);
    }
    session_.CloseLine();
    return out == Outcome::Done ? out : Outcome::None;
  });
}

void Connection::Leave() {
  if (!session_.PortOpen()) return;
  engine().AbandonWaits();
  session_.MarkLoggedOut();
  session_.CloseLine();
}

int Connection::Finish(bool done) const {
  if (noPort_) return kPortError;
  if (const auto failure = outcomes_.FirstFailure()) return ExitCodeOf(*failure);
  return done ? kDone : kFailed;
}

}  // namespace kx5::cli
