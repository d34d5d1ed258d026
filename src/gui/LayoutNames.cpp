#include "gui/LayoutNames.h"

#include "config/TempFormat.h"

namespace kx5 {

const std::map<std::string, const char*> kFieldSample = {
    {"Edit_status", "ROZŁĄCZONY"},
    {"Edit_logon", "WYLOGOWANY"},
    {"Temp1", "-55,5"},
    {"Ubat", "+12,2V"},
    {"Uzs", "+12,2V"},
    {"Edit_haslo_nowe", "00000000"},
    {"Edit_haslo_powtorz", "00000000"},
};

std::vector<std::string> FieldValueTexts(const std::string& name) {
  std::string (*text)(std::uint8_t) = nullptr;
  if (name == "Edit_T1Max" || name == "Edit_T1Min") text = FormatTempLimit;
  if (name == "Edit_T1Korekta") text = FormatTempCorrection;
  if (name == "TempZapisz") text = [](std::uint8_t b) { return std::to_string(b); };
  std::vector<std::string> texts;
  for (int b = 0; text && b < 256; ++b) texts.push_back(text(static_cast<std::uint8_t>(b)));
  return texts;
}

const std::map<std::string, const char*> kSpoken = {
    {"PanelKomunikacji", "Komunikacja"},
    {"ComCombo", "Port COM"},
    {"Edit_status", "Stan połączenia"},
    {"Edit_logon", "Stan logowania"},
    {"StatusBar", "Stan modemu GSM"},
    {"trm", "Rejestr zdarzeń"},
    {"LogTabs", "Widok rejestru"},
    {"TempBar", "Postęp pobierania rejestru"},
    {"Bar", "Postęp"},
    {"BarBoot", "Postęp aktualizacji"},
    {"PortyCom", "Porty COM"},
    {"TabSMSVoice", "Powiadomienia"},
    {"Panel_bar", "Postęp"},
    {"DevCom", "Urządzenia portów COM"},
    {"Label_stan_portu", "Stan portu"},
    {"PasekStanu", "Pasek stanu"},
};

const std::map<std::string, const char*> kWidestText = {
    {"LabelSMS", "255 z"},
    {"LabelVoice", "255 z"},
    {"LabelZd", "Zd: 63"},
    {"TextWersja", "KX-5 v 99.99 "},
    {"StatusBar", "Logowanie do sieci GSM"},
};

const std::map<std::string, char> kMnemonics = {
    {"Plik1", 'P'},
    {"Odczyt1", 'O'},
    {"Zapis1", 'Z'},
    {"Raport1", 'R'},
    {"Dane1", 'D'},
    {"Pobierz1", 'O'},
    {"Zapisz1", 'Z'},
    {"Weryfikacja1", 'W'},
    {"Porownaj1", 'P'},
    {"UsunZaznaczenia1", 'U'},
    {"Kopie1", 'K'},
    {"Info1", 'I'},
    {"Oprogramie1", 'O'},
    {"ButtonKonfig", 'K'},
    {"Button_polacz", 'C'},
    {"Button_rozlacz", 'R'},
    {"ButtonPobierz", 'B'},
    // The tabs of the log and of the notification matrix.
    {"TabTekst", 'T'},
    {"TabWykres", 'W'},
    {"TabSMS", 'S'},
    {"TabVoice", 'V'},
};

}  // namespace kx5
