/*
 * Sets a new login password: both fields start out holding the stored one, so saving unchanged
 * text is possible. Saving passes three gates in order (open port, password rule, matching
 * fields), and each refusal records an outcome, shows a message and leaves the window open. Past
 * the gates the device is asked first, and the main window takes over the password only when the
 * device has confirmed it.
 */
#include "app/TFhaslo_nowe.h"

#include "link/Commands.h"
#include "platform/Bytes.h"
#include "services/Messages.h"

namespace kx5 {

TFhaslo_nowe::TFhaslo_nowe(WindowOwner& main)
    : Form("TFhaslo_nowe", "Fhaslo_nowe"),
      Label1(*this, "Label1", ControlKind::Label),
      Edit_haslo_nowe(*this, "Edit_haslo_nowe", ControlKind::Edit),
      Label2(*this, "Label2", ControlKind::Label),
      Edit_haslo_powtorz(*this, "Edit_haslo_powtorz", ControlKind::Edit),
      Button1(*this, "Button1", ControlKind::Button),
      Button2(*this, "Button2", ControlKind::Button),
      main_(main) {
  Label1.setText("Nowe haslo :");
  Edit_haslo_nowe.setMasked(true);
  Edit_haslo_nowe.setText(main_.WindowSettings().value(setting::kAccessPassword));
  Label2.setText("Powtórz hasło :");
  Edit_haslo_powtorz.setMasked(true);
  Edit_haslo_powtorz.setText(Edit_haslo_nowe.text());
  Button1.setText("Zapisz");
  Button2.setText("Anuluj");
  Button1.OnClick = main_.Guarded([this] { Button1Click(); });
  Button2.OnClick = main_.Guarded([this] { Button2Click(); });
  // Enter in either field sends, as "Zapisz" does.
  for (Control* field : {&Edit_haslo_nowe, &Edit_haslo_powtorz})
    field->OnReturn = [this] { Button1.Click(); };
}

void TFhaslo_nowe::FormCreate() { main_.WindowOpened(); }

void TFhaslo_nowe::FormClose() { main_.WindowClosed(); }

void TFhaslo_nowe::Button2Click() { Close(); }

void TFhaslo_nowe::Button1Click() {
  if (sending_) return;
  Host& host = main_.WindowHost();
  // After a failed attempt the link is closed: nothing can be sent until the user logs in again.
  if (!main_.PortOpen()) {
    main_.Record(Outcome::PortError);
    host.beep();
    host.messageBox(MsgIcon::Error, kPortUnavailable, MsgButtons::Ok);
    return;
  }
  // One copy serves the checks, the command and the login field, so editing the fields during the
  // wait cannot change what is stored.
  const std::string text = Edit_haslo_nowe.text();
  if (!IsLoginPassword(text)) {
    main_.Record(Outcome::Failed);
    host.messageBox(MsgIcon::Error, kPasswordRule, MsgButtons::Ok);
    return;
  }
  if (Edit_haslo_powtorz.text() != text) {
    main_.Record(Outcome::Failed);
    host.messageBox(MsgIcon::Error, kPasswordsDiffer, MsgButtons::Ok);
    return;
  }
  sending_ = true;
  // The destructor clears the flag on each way out, an early return or an exception included;
  // otherwise one failed attempt would block later presses.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{sending_};
  // Any other outcome keeps the window open and the login field unchanged.
  if (main_.DeviceMaintenance().ChangePassword(text) != Outcome::Done) return;
  main_.SetLoginPassword(text);
  main_.Record(Outcome::Done);
  host.messageBox(MsgIcon::Information, kPasswordChanged, MsgButtons::Ok);
  main_.ShowLoggedIn();
  Close();
}

}  // namespace kx5
