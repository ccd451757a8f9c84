#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <map>

#include "app/qt/Form.h"

namespace app {
namespace {

// A widget that hands its keyboard focus on (a tab widget to its tab bar, a
// scroll area's viewport to the area) counts as focused in Qt
// (QWidget::hasFocus), so Qt's plain interface reports it focused beside the
// widget that has the focus. This one leaves the focus to that widget.
class PlainWidgetAccessible : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (widget()->focusProxy() != nullptr) state.focused = false;
    return state;
  }
};

// One tab of a tab bar. Qt's own reports the current tab focused wherever
// the keyboard focus is; this one is selected while it is the current tab,
// and focused only while the bar also has the keyboard focus.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  bool isValid() const override { return bar_ != nullptr && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    switch (kind) {
      case QAccessible::Name: {
        const QString name = bar_->accessibleTabName(index_);
        return name.isEmpty() ? bar_->tabText(index_) : name;
      }
      case QAccessible::Description:
        return bar_->tabToolTip(index_);
      default:
        return {};
    }
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect tab = bar_->tabRect(index_);
    return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    // Shown, enabled and focusable as the bar is.
    state = parent()->state();
    state.selectable = true;
    state.selected = index_ == bar_->currentIndex();
    state.focused = state.selected && bar_->hasFocus();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (isValid() && action == pressAction()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// A tab bar: its tabs, then its child widgets (the scroll buttons), as in
// Qt's own. While the bar has the keyboard focus, its current tab has it.
class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarAccessible() override {
    for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return bar()->count() + QAccessibleWidget::childCount(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (index >= bar()->count()) return QAccessibleWidget::child(index - bar()->count());
    if (const auto known = tabs_.find(index); known != tabs_.end())
      return QAccessible::accessibleInterface(known->second);
    auto* tab = new TabAccessible(bar(), index);
    tabs_.emplace(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : tabs_) {
      if (QAccessible::accessibleInterface(id) == child) return index;
    }
    const int widget = QAccessibleWidget::indexOfChild(child);
    return widget < 0 ? -1 : bar()->count() + widget;
  }

  QAccessibleInterface* focusChild() const override {
    const int current = bar()->currentIndex();
    return bar()->hasFocus() && current >= 0 ? child(current) : QAccessibleWidget::focusChild();
  }

  // Named for its current tab, as Qt's own is.
  QString text(QAccessible::Text kind) const override {
    const int current = bar()->currentIndex();
    if (kind != QAccessible::Name || current < 0) return QAccessibleWidget::text(kind);
    return child(current)->text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (bar()->currentIndex() >= 0) state.focused = false;
    return state;
  }

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

  mutable std::map<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
  if (className == QLatin1String("QTabBar"))
    return new TabBarAccessible(static_cast<QTabBar*>(object));
  // Reached only by widgets of no class Qt has an interface for.
  if (className == QLatin1String("QWidget")) {
    const bool form = dynamic_cast<TForm*>(object) != nullptr;
    return new PlainWidgetAccessible(static_cast<QWidget*>(object),
                                     form ? QAccessible::Window : QAccessible::Client);
  }
  return nullptr;
}

// Qt tells of a tab bar's focus as the bar's when the bar takes it, and as
// the current tab's when the current tab changes. The current tab stands
// for the bar, so its focus is told once Qt has told the bar's.
void TellFocusOfCurrentTab(QWidget*, QWidget* now) {
  auto* bar = qobject_cast<QTabBar*>(now);
  if (bar == nullptr || !QAccessible::isActive()) return;
  QMetaObject::invokeMethod(
      bar,
      [bar] {
        if (!bar->hasFocus() || bar->currentIndex() < 0) return;
        QAccessibleEvent event(bar, QAccessible::Focus);
        event.setChild(bar->currentIndex());
        QAccessible::updateAccessibility(&event);
      },
      Qt::QueuedConnection);
}

}  // namespace

void InstallAccessibleInterfaces() {
  QAccessible::installFactory(&CreateInterface);
  QObject::connect(qApp, &QApplication::focusChanged, qApp, &TellFocusOfCurrentTab);
}

}  // namespace app
