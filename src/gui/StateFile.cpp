#include "gui/StateFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <sstream>

#include "eventlog/LogView.h"
#include "layout/WindowLayout.h"
#include "platform/AtomicFile.h"

namespace kx5 {

namespace {

std::string S(const QString& text) { return text.toStdString(); }

// A caption as it reads: the keyboard letter's mark taken out, a doubled one kept as one.
std::string WithoutMnemonic(QString text) {
  text.replace("&&", QString(QChar(0xE000)));
  text.remove('&');
  text.replace(QChar(0xE000), '&');
  return S(text);
}

std::string Hex(const QColor& c) {
  return QString::asprintf("%02X%02X%02X", c.red(), c.green(), c.blue()).toStdString();
}
std::string Hex(Color c) { return Hex(QColor(c.r, c.g, c.b)); }

}  // namespace

std::string FormStateReport(const FormView& view) {
  std::ostringstream out;
  const std::string form = view.form().name();
  if (auto* window = qobject_cast<const QWidget*>(view.parent()); window && window->isVisible()) {
    const QRect r = window->frameGeometry();
    out << "RECT\t" << form << '\t' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
  }
  // The labels a screen reader names a field by, as the Windows window reports them: a label of
  // several fields (a column's header) names none of them alone.
  const layout::WindowLayout* table =
      form == "Main" ? &layout::MainWindowLayout() : layout::DialogLayout(form);
  std::map<std::string, std::string> labels;
  std::map<std::string, int> labelUses;
  if (table) labels = layout::LabelsOf(*table, view.form());
  for (const auto& [field, label] : labels) ++labelUses[label];
  for (const Control* control : view.form().controls()) {
    const Control& c = *control;
    auto* w = qobject_cast<QWidget*>(view.objectFor(c));
    if (!w || qobject_cast<QMenu*>(w)) continue;  // the menus are read from no window
    struct Field {
      const char* what;
      std::string model, shown;
    };
    std::vector<Field> fields;
    const bool shown = w->isVisible();
    // A control the model shows may still be out of sight on a tab page not chosen.
    fields.push_back({"visible", c.visible() ? (shown ? "1" : "0") : "0", shown ? "1" : "0"});
    // The widget's own state, not its group's: as the Windows window reads its controls.
    fields.push_back(
        {"enabled", c.enabled() ? "1" : "0", w->testAttribute(Qt::WA_ForceDisabled) ? "0" : "1"});
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      fields.push_back({"text", c.text(), S(edit->text())});
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      fields.push_back({"text", c.text(), WithoutMnemonic(box->text())});
      fields.push_back({"checked", c.checked() ? "1" : "0", box->isChecked() ? "1" : "0"});
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!c.text().empty() && !(c.parent() && c.parent()->kind() == ControlKind::SpinButton))
        fields.push_back({"text", c.text(), WithoutMnemonic(button->text())});
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      fields.push_back({"text", c.text(), S(label->text())});
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      fields.push_back({"text", c.text(), WithoutMnemonic(group->title())});
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      fields.push_back({"items", std::to_string(c.items().size()), std::to_string(combo->count())});
      fields.push_back({"index", std::to_string(c.itemIndex()), std::to_string(combo->currentIndex())});
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w); text && c.kind() == ControlKind::RichEdit) {
      fields.push_back({"readonly", c.readOnly() ? "1" : "0", text->isReadOnly() ? "1" : "0"});
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
      fields.push_back({"position", std::to_string(std::clamp(c.position(), 0, std::max(0, c.maximum()))),
                        std::to_string(bar->value())});
    }
    if (c.underline()) fields.push_back({"underline", "1", w->font().underline() ? "1" : "0"});
    // A colour of the model's own, as the widget paints its ground.
    if (c.color().kind == Color::Kind::Rgb && shown) {
      const bool field =
          qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
      fields.push_back(
          {"color", Hex(c.color()), Hex(w->palette().color(field ? QPalette::Base : QPalette::Window))});
    }
    // The name a program reading the window finds, the label whose letter and name lead to it,
    // and the difference note in its tip.
    fields.push_back({"name", c.name(), S(w->objectName())});
    if (auto l = labels.find(c.name()); l != labels.end() && labelUses[l->second] == 1)
      if (const Control* labelControl = view.form().find(l->second))
        if (auto* label = qobject_cast<QLabel*>(view.objectFor(*labelControl)))
          fields.push_back(
              {"label", S(label->text()), label->buddy() == w ? S(label->text()) : std::string()});
    if (!c.differenceNote().empty()) {
      const std::string tip = S(w->toolTip());
      const std::string& note = c.differenceNote();
      fields.push_back(
          {"note", note, tip.size() >= note.size() ? tip.substr(tip.size() - note.size()) : tip});
    }
    if (shown) {
      const QPoint at = w->mapToGlobal(QPoint(0, 0));
      out << "RECT\t" << form << '.' << c.name() << '\t' << at.x() << ' ' << at.y() << ' ' << w->width()
          << ' ' << w->height() << '\n';
    }
    for (const Field& f : fields) {
      out << (f.model == f.shown ? "SAME" : "DIFF") << '\t' << form << '.' << c.name() << '\t' << f.what
          << '\t' << f.model;
      if (f.model != f.shown) out << '\t' << f.shown;
      out << '\n';
    }
  }
  return out.str();
}

StateFileWriter::StateFileWriter(std::string file, std::vector<const FormView*> views, const LogView& log,
                                 const ReportingHost& host)
    : file_(std::move(file)), views_(std::move(views)), log_(log), host_(host) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { write(); });
  timer_.start(500);
}

void StateFileWriter::write() {
  std::string text;
  for (const FormView* view : views_) text += FormStateReport(*view);
  // The log's lines as its view holds them.
  for (const FormView* view : views_) {
    const Control* trm = view->form().find("trm");
    auto* log = trm ? qobject_cast<QPlainTextEdit*>(view->objectFor(*trm)) : nullptr;
    if (!log) continue;
    // An empty document still holds one empty block.
    const QTextDocument& document = *log->document();
    const auto shown = document.isEmpty() ? std::size_t{0} : static_cast<std::size_t>(document.blockCount());
    const std::vector<TextLine>& lines = log_.lines();
    const std::string name = view->form().name() + ".trm";
    text += (shown == lines.size() ? "SAME" : "DIFF") + std::string("\t") + name + "\tlines\t" +
            std::to_string(lines.size()) + (shown == lines.size() ? "" : "\t" + std::to_string(shown)) + "\n";
    // The first line whose text or colour the view shows otherwise, as the Windows window says it.
    QTextBlock block = document.begin();
    for (std::size_t i = 0; i < std::min(shown, lines.size()); ++i, block = block.next()) {
      const QColor painted =
          block.begin().atEnd() ? QColor() : block.begin().fragment().charFormat().foreground().color();
      const QColor meant(lines[i].color.r, lines[i].color.g, lines[i].color.b);
      if (S(block.text()) != lines[i].text || painted != meant) {
        text += "DIFF\t" + name + "\tline " + std::to_string(i + 1) + "\t" + S(meant.name()) + " " +
                lines[i].text + "\t" + S(painted.name()) + " " + S(block.text()) + "\n";
        break;
      }
    }
  }
  text += host_.report();
  // A menu pulled down: a test waits for it before it picks an item.
  if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) text += "MENU\topen\n";
  WriteFileAtomically(file_, text);
}

}  // namespace kx5
