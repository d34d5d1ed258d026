#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/TFboot.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

namespace fs = std::filesystem;
using test::MainBench;

enum class Dialog { ConfigSave, ConfigOpen, LogSave, PdfExport, CsvExport, FirmwareOpen };

// Where each file dialog starts and which name it offers, over a run of choices.
// Logged in: the log buttons work only while logged in.
struct FileDialogTest : ::testing::Test, test::LoggedInMain {
  FileDialogTest() : LoggedInMain(LocalDateTime{2026, 12, 15, 9, 30, 0, 0}) {
    dir = fs::temp_directory_path() /
          ("kx5-dialogs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    for (const char* folder : {"konf", "logi", "fw"}) fs::create_directories(dir / folder);
    std::ofstream(dir / "fw" / "kx5.nfr") << "nfr";
    b.host.documents = (dir / "Dokumenty").string();
  }
  ~FileDialogTest() override { fs::remove_all(dir); }

  // Opens the dialog, answers it with `answer` (relative to dir; "" cancels), returns it as shown.
  FileDialog show(Dialog which, const std::string& answer) {
    b.host.fileAnswers = {answer.empty() ? "" : (dir / answer).string()};
    const std::size_t before = b.host.dialogs.size();
    TMain& m = *b.main;
    switch (which) {
      case Dialog::ConfigSave:
        m.Zapis1.Click();
        break;
      case Dialog::ConfigOpen:
        m.Odczyt1.Click();
        break;
      case Dialog::LogSave:
        m.log.ButtonZapisz.Click();
        break;
      case Dialog::PdfExport:
        m.log.ButtonEksportPdf.Click();
        break;
      case Dialog::CsvExport:
        m.log.ButtonEksportCsv.Click();
        break;
      case Dialog::FirmwareOpen:
        b.host.onModal = [](Form& form) { dynamic_cast<TFboot&>(form).Button1.Click(); };
        m.ButtonFirmware.Click();
        break;
    }
    EXPECT_EQ(b.host.dialogs.size(), before + 1);
    return b.host.dialogs.empty() ? FileDialog{} : b.host.dialogs.back();
  }

  fs::path dir;
};

TEST_F(FileDialogTest, EachKindStartsInTheDocumentsThenInItsOwnLastFolderWithANameOfItsType) {
  const std::string docs = "DOCS";  // the documents folder in the table
  const struct {
    Dialog which;
    std::string answer;
    std::string startsIn;  // relative to dir, or docs
    std::string offers;
    std::string filter;
  } steps[] = {
      {Dialog::ConfigSave, "konf/chlodnia.ncf", docs, "konfiguracja.ncf", "Plik konfiguracji KX-5|*.ncf"},
      {Dialog::ConfigOpen, "", "konf", "chlodnia.ncf", "Plik konfiguracji KX-5|*.ncf"},
      // The log never offers the configuration's name, nor starts in its folder.
      {Dialog::LogSave, "logi/r.txt", docs, "rejestr_2026-12-15.txt", "*.txt"},
      {Dialog::PdfExport, "", "logi", "rejestr_2026-12-15.pdf", "Dokument PDF|*.pdf"},
      {Dialog::CsvExport, "", "logi", "rejestr_2026-12-15.csv", "Plik CSV|*.csv"},
      // A folder that does not exist (the save fails) is not returned to.
      {Dialog::LogSave, "brak/r.txt", "logi", "rejestr_2026-12-15.txt", "*.txt"},
      {Dialog::LogSave, "", "logi", "rejestr_2026-12-15.txt", "*.txt"},
      {Dialog::FirmwareOpen, "fw/kx5.nfr", docs, "", "KX-5 firmware|*.nfr"},
      {Dialog::FirmwareOpen, "", "fw", "", "KX-5 firmware|*.nfr"},
      // After a log save the configuration save still offers its own name, in its folder.
      {Dialog::ConfigSave, "", "konf", "chlodnia.ncf", "*.ncf"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.offers + " after " + step.answer);
    const FileDialog shown = show(step.which, step.answer);
    EXPECT_EQ(shown.initialDir, step.startsIn == docs ? b.host.documents : (dir / step.startsIn).string());
    EXPECT_EQ(shown.fileName, step.offers);
    EXPECT_EQ(shown.filter, step.filter);
  }
  EXPECT_EQ(b.settings.value(setting::kConfigFolder), (dir / "konf").string());
  EXPECT_EQ(b.settings.value(setting::kLogFolder), (dir / "logi").string());
  EXPECT_EQ(b.settings.value(setting::kFirmwareFolder), (dir / "fw").string());

  // A remembered folder that has gone since: the documents again.
  fs::remove_all(dir / "konf");
  EXPECT_EQ(show(Dialog::ConfigOpen, "").initialDir, b.host.documents);
}

}  // namespace
}  // namespace kx5
