/*
 * Turns the core's plain requests for messages, files, folders, time and paper into Qt calls, and
 * turns Qt's results back into the core's own types. Two members carry state between calls:
 * parent_, the window that dialogs open over, and printer_, which the setup dialog changes and a
 * later print uses. A null parent_ is allowed, and the primary screen is then measured instead.
 * The modal calls block until the user answers, while Qt goes on handling events.
 */
#include "gui/QtHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/ReportPages.h"
#include "app/TMain.h"
#include "gui/FormWindows.h"
#include "pdf/PdfPages.h"
#include "report/PagePainter.h"

namespace kx5 {

QString QtFileFilter(const std::string& vclFilter) {
  const QStringList parts = QString::fromStdString(vclFilter).split('|');
  if (parts.size() < 2) return parts.value(0);
  QStringList filters;
  // Captions and patterns alternate, so a last caption without a pattern is dropped.
  // "A|*.a;*.b|B|*.c" becomes "A (*.a *.b);;B (*.c)", because Qt separates patterns by spaces and
  // filters by ";;".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters << parts[i] + " (" + patterns + ")";
  }
  return filters.join(";;");
}

// Integer arithmetic: 1024 x 768 gives 819 x 560, as 4/5 of the width is below 900 but 3/4 of the
// height, 576, is above 560. A 1366 x 768 screen gives the full 900 x 560.
QSize FileDialogSize(const QSize& screen) {
  return {std::min(900, screen.width() * 4 / 5), std::min(560, screen.height() * 3 / 4)};
}

QtHost::QtHost() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
QtHost::~QtHost() = default;

void QtHost::beep() { QApplication::beep(); }

namespace {

// A message taller than the screen holds (a comparison's list of every difference): its first
// line is said above, the rest goes into a list that scrolls, and the window fits the screen.
MsgAnswer LongMessage(QWidget* parent, QStyle::StandardPixmap icon, const QStringList& lines, bool question,
                      MsgButtons buttons) {
  QDialog box(parent);
  box.setObjectName("LongMessage");
  box.setWindowTitle(kMainCaption);
  auto* rows = new QVBoxLayout(&box);
  auto* head = new QHBoxLayout;
  rows->addLayout(head);
  auto* picture = new QLabel(&box);
  const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  picture->setPixmap(box.style()->standardIcon(icon, nullptr, &box).pixmap(side, side));
  head->addWidget(picture, 0, Qt::AlignTop);
  auto* said = new QLabel(lines.first(), &box);
  // Without this Qt would guess the format, and a text that looks like markup would lose its tags.
  said->setTextFormat(Qt::PlainText);
  said->setWordWrap(true);
  head->addWidget(said, 1);
  // Trimming drops the blank line that may part the heading from the list, along with any spaces
  // that indent the first entry.
  auto* list = new QPlainTextEdit(lines.mid(1).join('\n').trimmed(), &box);
  list->setObjectName("MessageList");
  list->setAccessibleName(lines.first());
  list->setReadOnly(true);
  // Unwrapped, each line of text takes one row, which the height worked out below from the line
  // count relies on. Longer lines scroll sideways.
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  rows->addWidget(list, 1);
  auto* answers = new QDialogButtonBox(&box);
  rows->addWidget(answers);
  QPushButton* yes = answers->addButton(question ? "&Tak" : "OK", QDialogButtonBox::AcceptRole);
  // Null for a plain message, so YesNoDefaultNo must come only with question set, or the default
  // button below would be null.
  QPushButton* no = question ? answers->addButton("&Nie", QDialogButtonBox::RejectRole) : nullptr;
  QObject::connect(answers, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(answers, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  // Enter takes the default: never the answer that cannot be undone.
  QPushButton* byDefault = buttons == MsgButtons::YesNoDefaultNo ? no : yes;
  byDefault->setDefault(true);
  byDefault->setFocus();
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  const QFontMetrics fm = list->fontMetrics();
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
  // A title bar and a frame the window system adds are not the dialog's: leave room for them.
  constexpr int kWindowFrame = 60;
  // On an available area of 1024 x 768 the window stops at 819 x 708. The 80 leaves room beside
  // the widest line for what surrounds the text.
  box.resize(
      std::min(widest + 80, room.width() * 4 / 5),
      std::min(box.sizeHint().height() + fm.lineSpacing() * int(lines.size()), room.height() - kWindowFrame));
  // Escape or the close button rejects the dialog, so even a message with only OK can give No
  // here; messageBox turns that into Ok.
  return box.exec() == QDialog::Accepted ? (question ? MsgAnswer::Yes : MsgAnswer::Ok) : MsgAnswer::No;
}

}  // namespace

MsgAnswer QtHost::messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) {
  // Indexed by the value of MsgIcon, so the order must follow that enum; kPictures below keeps the
  // same order.
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Critical, QMessageBox::Information,
                                                 QMessageBox::Warning, QMessageBox::Question};
  const bool question = AsksYesOrNo(buttons);
  const QStringList lines = QString::fromStdString(text).split('\n');
  const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
  const int room = screen ? screen->availableGeometry().height() : 768;
  // With a line spacing of 16 on a height of 768 the limit is 384: 24 lines still get the ordinary
  // box, 25 lines get the list. Only line breaks count, not lines that wrap.
  if (lines.size() > 2 && QFontMetrics(QApplication::font()).lineSpacing() * int(lines.size()) > room / 2) {
    static constexpr QStyle::StandardPixmap kPictures[] = {
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxQuestion};
    const MsgAnswer answer =
        LongMessage(parent_, kPictures[static_cast<int>(icon)], lines, question, buttons);
    return question || answer != MsgAnswer::No ? answer : MsgAnswer::Ok;
  }
  QMessageBox box(kIcons[static_cast<int>(icon)], kMainCaption, QString::fromStdString(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_);
  box.button(question ? QMessageBox::Yes : QMessageBox::Ok)->setText(question ? "&Tak" : "OK");
  if (question) {
    box.button(QMessageBox::No)->setText("&Nie");
    // Enter takes the default: never the answer that cannot be undone. Escape is always "Nie".
    box.setDefaultButton(buttons == MsgButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  }
  const int answer = box.exec();
  // However a plain message is closed, the caller gets Ok.
  if (!question) return MsgAnswer::Ok;
  return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

LocalDateTime QtHost::localTime() {
  // The clock is read once, so that date and time belong to the same moment even at midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

void QtHost::showModal(Form& form) {
  FormDialog dialog(form, parent_);
  dialog.runModal();
}

bool QtHost::executeFileDialog(FileDialog& dialog) {
  QFileDialog box(parent_, {}, QString::fromStdString(dialog.initialDir), QtFileFilter(dialog.filter));
  const bool save = dialog.kind == FileDialog::Kind::Save;
  box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  box.setDefaultSuffix(QString::fromStdString(dialog.defaultExt));
  if (!dialog.title.empty()) box.setWindowTitle(QString::fromStdString(dialog.title));
  if (!dialog.fileName.empty()) box.selectFile(QString::fromStdString(dialog.fileName));
  QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
  if (screen) box.resize(FileDialogSize(screen->availableGeometry().size()));
  // Toolkit's own dialog: the name takes the room the size, type and date leave, which show whole.
  if (auto* list = box.findChild<QTreeView*>()) {
    QHeaderView* header = list->header();
    // Otherwise the last column would also stretch and take room from the name in column 0.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  // On cancel the caller's fileName stays as it was.
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.fileName = box.selectedFiles().front().toStdString();
  return true;
}

std::string QtHost::documentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder.toStdString();
}

// Unlike documentsFolder there is no fallback: the result is empty if Qt knows no such location,
// and the folder may not exist yet.
std::string QtHost::dataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

bool QtHost::openFolder(const std::string& folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

// The dialog works on printer_ itself, so an accepted choice holds for later calls of printLines.
bool QtHost::printerSetupDialog() {
  QPrintDialog box(printer_.get(), parent_);
  return box.exec() == QDialog::Accepted;
}

void QtHost::printLines(const std::string& jobName, const std::vector<TextLine>& lines) {
  // The pages the core lays out, as the report's PDF has them; they carry their own margins.
  const std::vector<Page> pages = ComposeLogPages(jobName, lines, pdf::PdfTextMetrics{});
  printer_->setDocName(QString::fromStdString(jobName));
  // Puts the origin at the paper's corner instead of the printable area's, so the printer's
  // margins are not added to those of the pages.
  printer_->setFullPage(true);
  // A failed print reaches the caller as an exception, with text meant for the user.
  if (!PaintPages(*printer_, pages)) throw std::runtime_error("Nie można drukować na wybranej drukarce");
}

}  // namespace kx5
