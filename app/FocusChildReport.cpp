/*
 * Follows the application's focus changes and acts when an item view takes the focus. A tree is
 * then watched for nodes opening and closing, which go out through Announcer, while the current
 * item is reported from a zero timer, after the focus change has been handled.
 */
#include "FocusChildReport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include "Announcer.h"

FocusChildReport::FocusChildReport(QObject* parent) : QObject(parent) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (qobject_cast<QAbstractItemView*>(now) == nullptr) {
      return;
    }
    WatchExpansion(now);
    // The timer's context is this object, not the view, so the view can be deleted before the
    // timer fires.
    const QPointer<QWidget> view(now);
    QTimer::singleShot(0, this, [view] {
      if (view) {
        Report(view);
      }
    });
  });
}

void FocusChildReport::Install() {
  static const bool installed = [] {
    new FocusChildReport(qApp);  // the application owns it
    return true;
  }();
  (void)installed;
}

void FocusChildReport::WatchExpansion(QWidget* view) {
  auto* tree = qobject_cast<QTreeView*>(view);
  // The property marks a tree already connected; without it, each return of the focus would add
  // connections and repeat the announcement.
  if (tree == nullptr || tree->property(kWatched).toBool()) {
    return;
  }
  tree->setProperty(kWatched, true);
  const auto changed = [tree](const QModelIndex& index) {
    if (!tree->hasFocus() || index != tree->currentIndex() || !QAccessible::isActive()) {
      return;
    }
    // Said after the node's own text, as a screen reader says a node's state.
    const QString text = tree->model()->data(index, Qt::AccessibleTextRole).toString();
    Announcer::Say(tree->window(), text + (tree->isExpanded(index) ? QLatin1String(", expanded")
                                                                    : QLatin1String(", collapsed")));
  };
  connect(tree, &QTreeView::expanded, tree, changed);
  connect(tree, &QTreeView::collapsed, tree, changed);
}

void FocusChildReport::Report(QWidget* view) {
  if (!view->hasFocus() || !QAccessible::isActive()) {
    return;
  }
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
  QAccessibleInterface* item = face != nullptr ? face->focusChild() : nullptr;
  const int child = item != nullptr ? face->indexOfChild(item) : -1;
  // Also reached when the view has no focused item, as in an empty list: child is then -1.
  if (child < 0) {
    return;
  }
  QAccessibleEvent focus(view, QAccessible::Focus);
  focus.setChild(child);
  QAccessible::updateAccessibility(&focus);
}
