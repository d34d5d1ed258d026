#pragma once
// The controls of the group "Rejestr zdarzeń".
#include <string>
#include <vector>

#include "controls/Control.h"
#include "eventlog/DownloadedLog.h"
#include "eventlog/EventRecord.h"
#include "eventlog/LogView.h"

namespace kx5 {

struct LogPanel {
  LogPanel(Form& form, Control& group);

  Control ButtonPobierz, ButtonSTOP, TempBar, ButtonKasuj, ButtonCLR, Button1, ButtonZapisz, ButtonEksportPdf,
      ButtonEksportCsv, trm;
  // The log as text (`trm`) or as a temperature chart (`Wykres`), one tab each.
  Control LogTabs, TabTekst, TabWykres, Wykres;
  LogView lines;  // what `trm` shows
  // The header lines the latest download put into the empty view; the PDF
  // export sets them as its heading while they still open the view.
  std::vector<std::string> downloadHeader;
  // The records of the latest download as decoded, for the CSV export and the
  // chart: the view's lines may have been edited, these cannot be. A reply
  // shorter than a record is no record and is not kept (it still counts as received).
  std::vector<EventRecord> records;
  // The latest download's records: announced by its header (-1 before one came) and received.
  int recordsAnnounced = -1;
  int recordsReceived = 0;
  bool downloadEnded = false;  // its end reply came
  bool noteShown = false;      // the view ends with the note of a partial log

  // A download began (its header came) but the log did not arrive whole: it was
  // cut off (STOP, a lost link) or ended with fewer records than announced.
  bool Partial() const;
  // "Rejestr niepełny: odebrano 128 z 728 zdarzeń"; empty when the log is whole or none came.
  std::string PartialNote() const;
  // Forgets the latest download (a new one starts, or the view is cleared).
  void ResetDownload();
  // The latest download as it came, whatever the user has typed into the view since:
  // its header lines, a line per record that has one, " Koniec historii" when it
  // ended, and the note of a partial log.
  std::vector<TextLine> DownloadedLines() const;
  // The latest download as a value.
  DownloadedLog Downloaded() const;
};

}  // namespace kx5
