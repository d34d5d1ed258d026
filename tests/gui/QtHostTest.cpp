/*
 * Drives QtHost against real Qt widgets: file dialogs, message boxes, modal windows and printing.
 * A host call that shows a window blocks until that window closes, so each such test starts a
 * timer first. Its callback runs in the event loop inside the blocked call, finds the window,
 * notes what it shows in captured locals and closes it; the checks follow once the call returns.
 * Printing goes to a PDF that the external programs pdftotext and pdfinfo read back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/SmallWindows.h"
#include "gui/QtHost.h"

namespace kx5 {
namespace {

TEST(QtHostTest, FileFiltersBecomeQtFilters) {
  // Descriptions and patterns alternate between the bars. Each pair becomes "description
  // (pattern)", pairs are joined by ";;", and a semicolon between patterns becomes a space. Text
  // without a bar passes unchanged.
  const struct {
    const char* vcl;
    const char* qt;
  } cases[] = {
      {"Plik konfiguracji KX-5|*.ncf", "Plik konfiguracji KX-5 (*.ncf)"},
      {"*.ncf", "*.ncf"},
      {"Tekst|*.txt|Wszystkie|*.*", "Tekst (*.txt);;Wszystkie (*.*)"},
      {"Firmware|*.nfr;*.bin", "Firmware (*.nfr *.bin)"},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileFilter(c.vcl).toStdString(), c.qt) << c.vcl;
}

// Blocks until the program ends. One that cannot be started yields an empty string, so the checks
// on its text fail.
QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(QtHostTest, PrintsTheLinesToThePrinter) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("log.pdf");
  QtHost host;
  // printLines uses this same printer object, so the settings made here send its output to the
  // file.
  host.printer().setOutputFormat(QPrinter::PdfFormat);
  host.printer().setOutputFileName(pdf);
  std::vector<TextLine> lines;
  for (int i = 0; i < 120; ++i)  // more than a page
    lines.push_back({"Zdarzenie " + std::to_string(i) + ": wejście IN1 załączone", i % 2 ? clRed : clGreen});
  host.printLines("Wydruk historii KX5", lines);

  const QString text = Output("pdftotext", {"-layout", pdf, "-"});
  // The last line, 119, shows that the text runs on to the end across the page break.
  for (int i : {0, 1, 119}) EXPECT_TRUE(text.contains(QString::fromStdString(lines[i].text))) << i;
  const QString info = Output("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains("Wydruk historii KX5"));
  // The first digit of the page count must be 2 to 9, so a single page fails.
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+[2-9]")));
}

// The dialog opens in the folder the core chose and offers its name; accepting takes both.
TEST(QtHostTest, AFileDialogOpensInItsFolderOfferingItsName) {
  QTemporaryDir dir;
  QtHost host;
  EXPECT_FALSE(host.documentsFolder().empty());
  FileDialog dialog{FileDialog::Kind::Save,
                    "Plik konfiguracji KX-5|*.ncf",
                    "ncf",
                    dir.path().toStdString(),
                    "konfiguracja.ncf",
                    ""};
  QString shownIn;
  QTimer::singleShot(50, [&] {
    // Hidden top-level widgets are listed too, hence the visibility test.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QFileDialog*>(w); box && box->isVisible()) {
        // The folder is noted while the dialog is still open, since the next step closes it.
        shownIn = box->directory().absolutePath();
        // accept is a protected slot of QFileDialog, so it is invoked by name.
        QMetaObject::invokeMethod(box, "accept");
      }
  });
  ASSERT_TRUE(host.executeFileDialog(dialog));
  EXPECT_EQ(shownIn, QDir(dir.path()).absolutePath());
  // The call hands the choice back in the same structure, with folder and offered name joined into
  // one full path.
  EXPECT_EQ(dialog.fileName, QDir(dir.path()).filePath("konfiguracja.ncf").toStdString());
}

TEST(QtHostTest, AModalWindowRunsUntilItsFormCloses) {
  QtHost host;
  DefaultSettings shipped;
  TFInfo info(shipped);
  bool sawItOpen = false;
  QTimer::singleShot(50, [&] {
    sawItOpen = info.visible();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* ok = w->findChild<QPushButton*>("ButtonOK"); ok && w->isVisible()) ok->click();
  });
  // Returns only after the callback has clicked the button named ButtonOK, which closes the form.
  host.showModal(info);
  EXPECT_TRUE(sawItOpen);
  EXPECT_FALSE(info.visible());
}

// Enter takes a question's default: "Tak" for a harmless one, "Nie" for what cannot be undone.
TEST(QtHostTest, EnterNeverAnswersYesToWhatCannotBeUndone) {
  const struct {
    MsgButtons buttons;
    int key;
    MsgAnswer answer;
  } cases[] = {
      {MsgButtons::YesNo, Qt::Key_Return, MsgAnswer::Yes},
      {MsgButtons::YesNoDefaultNo, Qt::Key_Return, MsgAnswer::No},
      {MsgButtons::YesNoDefaultNo, Qt::Key_Escape, MsgAnswer::No},
  };
  QtHost host;
  for (const auto& c : cases) {
    QStringList shown;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // The captions are collected before the key press, which closes the box.
      for (QAbstractButton* b : box->buttons()) shown << b->text();
      QTest::keyClick(box, static_cast<Qt::Key>(c.key));
    });
    EXPECT_EQ(host.messageBox(MsgIcon::Warning, "Czy skasować rejestr zdarzeń ?", c.buttons), c.answer);
    // Button order depends on the platform's style, so the captions are sorted before they are
    // compared.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"&Nie", "&Tak"}));
  }
}

// Qt's own dialogs speak Polish (Qt's translation is loaded as the program loads it), and the
// file list shows its sizes, types and dates whole.
TEST(QtHostTest, TheFileDialogSpeaksPolishWithItsColumnsWhole) {
  QTemporaryDir dir;
  // A size and a date as long as they come.
  QFile file(dir.filePath("stara konfiguracja.ncf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(150000, 'x'));
  // Writes the buffered bytes out before the time is set; written later, on close, they would
  // replace it with the current time.
  file.flush();
  file.setFileTime(QDateTime(QDate(2025, 12, 22), QTime(23, 58, 59)), QFileDevice::FileModificationTime);
  file.close();
  QtHost host;
  FileDialog dialog{FileDialog::Kind::Save,
                    "Plik konfiguracji KX-5|*.ncf",
                    "ncf",
                    dir.path().toStdString(),
                    "konfiguracja.ncf",
                    ""};
  QStringList texts, cut;
  // A repeating timer, unlike the single shots above, because a look that comes too early has to
  // be tried again.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* list = box ? box->findChild<QTreeView*>() : nullptr;
    // The list fills from another thread: wait for the file.
    if (!list || list->model()->rowCount(list->rootIndex()) == 0) return;
    // Stopped before events are processed, or another timeout could enter this callback again from
    // within.
    poll.stop();
    QApplication::processEvents();
    for (const QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) texts << button->text();
    // A column narrower than the hint for its contents is listed as cut: 90 pixels against a hint
    // of 110, for instance. The cast is needed because QTreeView makes sizeHintForColumn protected
    // while its base class has it public.
    const QHeaderView* header = list->header();
    // The name takes the room the others leave; a long one may be cut in its middle.
    for (int column = 1; column < header->count(); ++column)
      if (header->sectionSize(column) <
          static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column))
        cut << list->model()->headerData(column, Qt::Horizontal).toString();
    box->reject();
  });
  poll.start(50);
  // Rejecting the dialog makes the call answer false.
  EXPECT_FALSE(host.executeFileDialog(dialog));
  // Without any collected captions, the search for English words below would pass while proving
  // nothing.
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.contains("Anuluj")) << texts.join(" | ").toStdString();
  // contains compares whole captions, so forms with and without the "&" shortcut mark are listed
  // separately.
  for (const char* english :
       {"Save", "&Save", "Cancel", "Open", "&Open", "Look in:", "File &name:", "Files of type:"})
    EXPECT_FALSE(texts.contains(english)) << english;
  EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

}  // namespace
}  // namespace kx5
