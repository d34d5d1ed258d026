// kx5-screenshots DIR: renders the window, logged in to the simulated KX-5 with
// the configuration read into its groups (also as on a 1024 x 768 screen, and
// the notification matrix alone), before and after an event log download, the
// port list, the firmware, password and About windows, a write whose verify
// found a difference, the offer to connect again after the port vanished, and
// the save dialog in Polish as it opens on a 1366 x 768 and a 1024 x 768 screen,
// as PNG files into DIR.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/ReportPages.h"
#include "app/TFboot.h"
#include "app/TFhaslo_nowe.h"
#include "gui/Program.h"
#include "gui/QtHost.h"

namespace {

using namespace std::chrono_literals;

// Handles events until `done` holds or the time runs out.
bool RunUntil(kx5::QtEventLoop& loop, const std::function<bool()>& done, kx5::Millis limit) {
  const kx5::Millis end = loop.now() + limit;
  while (!done() && loop.now() < end) {
    loop.post(50ms, [] {});
    loop.waitForEvents();
  }
  return done();
}

// One record of the event log: date and time, event type, temperature reading.
kx5::Bytes Record(int day, int hour, int minute, int second, int type, int reading = 0) {
  constexpr int kYear = 25, kMonth = 11;  // 2025-11
  return {kYear,
          static_cast<std::uint8_t>(type << 4 | kMonth),
          static_cast<std::uint8_t>(day),
          static_cast<std::uint8_t>(hour),
          static_cast<std::uint8_t>(minute),
          static_cast<std::uint8_t>(second),
          static_cast<std::uint8_t>(reading & 0xFF),
          static_cast<std::uint8_t>(reading >> 8)};
}

// A day of events of every kind, so that each colour of the log shows.
std::vector<kx5::Bytes> SampleLog() {
  enum { kPeriodic = 4, kStart, kGsm, kMainsLost, kMainsBack, kBatteryLow, kBatteryOk, kHigh, kNormal, kLow };
  constexpr int k21_5 = 293, k30_5 = 330, k20_5 = 289, k2_0 = 213, k11_0 = 250;  // readings and their degrees
  return {Record(14, 8, 0, 5, kStart),           Record(14, 8, 0, 41, kGsm),
          Record(14, 9, 0, 0, kPeriodic, k21_5), Record(14, 9, 17, 22, kMainsLost),
          Record(14, 11, 42, 10, kBatteryLow),   Record(14, 12, 3, 55, kMainsBack),
          Record(14, 14, 20, 0, kBatteryOk),     Record(14, 15, 5, 12, kHigh, k30_5),
          Record(14, 16, 10, 0, kNormal, k20_5), Record(15, 3, 12, 44, kLow, k2_0),
          Record(15, 5, 40, 0, kNormal, k11_0),  Record(15, 9, 0, 0, kPeriodic, k21_5)};
}

bool Save(QWidget& window, const QString& path) {
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kx5::InstallPolishTranslations(app);
  // The configuration read here is backed up, but never among the user's own backups.
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const QDir out(argc > 1 ? argv[1] : "docs");
  kx5::ProgramOptions options;
  options.simulate = true;
  kx5::Program program(options);
  kx5::TMain& main = program.main();
  auto& loop = program.loop();
  program.window().show();
  RunUntil(
      loop, [] { return false; }, 300ms);
  main.Button_polacz.Click();
  if (!RunUntil(
          loop, [&] { return main.Icon_get.enabled(); }, 10s)) {
    std::fprintf(stderr, "no status reply from the simulated KX-5\n");
    return 1;
  }
  main.ButtonKonfig.Click();
  main.Icon_get.Click();
  if (!RunUntil(
          loop, [&] { return !main.ExchangePending() && main.Icon_get.enabled(); }, 30s)) {
    std::fprintf(stderr, "the configuration read did not end\n");
    return 1;
  }
  RunUntil(
      loop, [] { return false; }, 1500ms);
  bool ok = Save(program.window(), out.filePath("main-window.png"));
  // The notification matrix on its own, on the voice tab.
  if (auto* tabs = program.window().findChild<QTabWidget*>("TabSMSVoice")) {
    tabs->setCurrentIndex(1);
    RunUntil(
        loop, [] { return false; }, 300ms);
    if (auto* group = program.window().findChild<QWidget*>("BoxOpcjeWejsc"))
      ok = Save(*group, out.filePath("matrix-tab.png")) && ok;
    tabs->setCurrentIndex(0);
  }
  // A smaller screen: the groups scroll.
  const QSize full = program.window().size();
  program.window().resize(1024, 768);
  RunUntil(
      loop, [] { return false; }, 500ms);
  ok = Save(program.window(), out.filePath("main-window-1024.png")) && ok;
  program.window().resize(full);
  program.simulator()->device().logRecords = SampleLog();
  main.log.ButtonPobierz.Click();
  const auto& lines = main.log.lines.lines();
  if (!RunUntil(
          loop, [&] { return !lines.empty() && lines.back().text == " Koniec historii"; }, 30s)) {
    std::fprintf(stderr, "the event log download did not end\n");
    return 1;
  }
  RunUntil(
      loop, [] { return false; }, 1500ms);
  ok = Save(program.window(), out.filePath("event-log.png")) && ok;
  // The same log as a chart, with the thresholds the configuration read brought.
  if (auto* tabs = program.window().findChild<QTabWidget*>("LogTabs")) {
    tabs->setCurrentIndex(1);
    RunUntil(
        loop, [] { return false; }, 800ms);
    if (auto* group = program.window().findChild<QWidget*>("GroupBox8"))
      ok = Save(*group, out.filePath("log-chart.png")) && ok;
    tabs->setCurrentIndex(0);
  }
  // The service report of this window, for its first page in the documentation (pdftoppm).
  {
    std::string why;
    const bool written =
        kx5::WriteServiceReportPdf(kx5::BuildServiceReport(main, program.qtHost().localTime()),
                                   out.filePath("service-report.pdf").toStdString(), why);
    std::printf("%s %s %s\n", written ? "wrote" : "could not write",
                qPrintable(out.filePath("service-report.pdf")), why.c_str());
    ok = written && ok;
  }
  main.ButtonCom.Click();
  RunUntil(
      loop, [] { return false; }, 300ms);
  if (auto* ports = program.window().findChild<QWidget*>("FormJakieCOM"))
    ok = Save(*ports, out.filePath("port-list.png")) && ok;
  {
    kx5::TFboot boot(main);
    kx5::FormDialog firmware(boot, &program.window());
    boot.setVisible(true);
    RunUntil(
        loop, [] { return false; }, 300ms);
    ok = Save(firmware, out.filePath("firmware.png")) && ok;
    boot.setVisible(false);
  }
  {
    kx5::TFhaslo_nowe password(main);
    kx5::FormDialog dialog(password, &program.window());
    password.setVisible(true);
    RunUntil(
        loop, [] { return false; }, 300ms);
    ok = Save(dialog, out.filePath("password.png")) && ok;
    password.setVisible(false);
  }
  // The configuration's save dialog, in Polish, at the size it takes on each screen; cancelled.
  {
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      grab.stop();
      // Among the backups the read kept, so that the list shows files with their sizes and dates.
      box->setDirectory(QFileInfo(QString::fromStdString(main.TransferReport().backup)).absolutePath());
      RunUntil(
          loop, [] { return false; }, 800ms);
      ok = Save(*box, out.filePath("file-dialog.png")) && ok;
      box->resize(kx5::FileDialogSize(QSize(1024, 768 - 30)));
      RunUntil(
          loop, [] { return false; }, 500ms);
      ok = Save(*box, out.filePath("file-dialog-1024.png")) && ok;
      box->reject();
    });
    grab.start(100);
    main.SpeedButton1.Click();
    // Cancelled: whatever the window says to that is dismissed.
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  }
  const kx5::DefaultSettings shipped;  // as installed: no service contact until the package sets one
  kx5::TFInfo info(shipped);
  kx5::FormDialog about(info, &program.window());
  info.setVisible(true);
  RunUntil(
      loop, [] { return false; }, 300ms);
  ok = Save(about, out.filePath("about.png")) && ok;
  info.setVisible(false);

  // A write the device stored wrongly (its first telephone): the verify's message
  // and the mark on the field it names.
  program.simulator()->device().faults.corruptOnWrite = kx5::kConfigCatalogue[2].readCode;
  main.config.phones[0].number.setText("+48600100200");
  QTimer closer;
  closer.setInterval(100);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ok = Save(*box, out.filePath("verify-message.png")) && ok;
      box->accept();
    }
  });
  closer.start();
  main.Icon_put.Click();
  if (!RunUntil(
          loop, [&] { return !main.ExchangePending() && main.Icon_put.enabled(); }, 60s)) {
    std::fprintf(stderr, "the configuration write did not end\n");
    return 1;
  }
  closer.stop();
  RunUntil(
      loop, [] { return false; }, 500ms);
  ok = Save(program.window(), out.filePath("verify-differs.png")) && ok;

  // The adapter pulled out: its messages are dismissed, and the port, still
  // listed, is offered again.
  QTimer dismiss;
  QObject::connect(&dismiss, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  dismiss.start(200);
  program.simulator()->unplug();
  if (!RunUntil(
          loop, [&] { return main.reconnect.Button_ponownie.visible(); }, 10s)) {
    std::fprintf(stderr, "no offer to connect again\n");
    return 1;
  }
  dismiss.stop();
  RunUntil(
      loop, [] { return false; }, 300ms);
  ok = Save(program.window(), out.filePath("reconnect-offer.png")) && ok;
  program.window().resize(1024, 768);
  RunUntil(
      loop, [] { return false; }, 300ms);
  ok = Save(program.window(), out.filePath("reconnect-offer-1024.png")) && ok;
  main.FormClose();
  return ok ? 0 : 1;
}
