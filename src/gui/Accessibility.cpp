/*
 * Gives combo boxes their own accessibility interface. Qt calls the installed factory with a class
 * name and an object; a combo box gets a wrapper reading live from the widget, and null leaves
 * other objects to Qt.
 */
#include "gui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace kx5 {

namespace {

class ComboAccessible : public QAccessibleWidget {
 public:
  explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->currentText();
    // Without an accessible name, Qt's own answer is used.
    if (t == QAccessible::Name && !combo()->accessibleName().isEmpty()) return combo()->accessibleName();
    return QAccessibleWidget::text(t);
  }
  // Its list, as Qt's own drop-down has it.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    // The popup's view is the single child: index 0 here, and indexOfChild maps it back to 0.
    return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == combo()->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) combo()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The unchecked cast holds because the constructor takes only a QComboBox.
  QComboBox* combo() const { return static_cast<QComboBox*>(object()); }
};

QAccessibleInterface* Interface(const QString& key, QObject* object) {
  // Qt retries with base class names, so subclasses can match too.
  if (key == QLatin1String("QComboBox"))
    if (auto* combo = qobject_cast<QComboBox*>(object)) return new ComboAccessible(combo);
  return nullptr;
}

}  // namespace

void InstallAccessibleNames() {
  static bool installed = false;
  if (installed) return;
  QAccessible::installFactory(Interface);
  installed = true;
}

}  // namespace kx5
