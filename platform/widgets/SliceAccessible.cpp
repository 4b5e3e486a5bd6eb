/*
 * Answers an assistive tool's questions about one slice by looking it up in the box's current map
 * at each call, so a redrawn pie needs no notice here. The object keeps just a guarded box pointer
 * and an index, and text, rect and state first ask isValid whether that pair still names a slice.
 * Descriptions come from Spoken, followed by whatever the box's tooltip adds.
 */
#include "SliceAccessible.h"

#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "DisplayText.h"
#include "PictureBox.h"
#include "TipText.h"

SliceAccessible::SliceAccessible(PictureBox* box, int index) : box_(box), index_(index) {}

bool SliceAccessible::isValid() const {
  // The guarded pointer turns null when the widget is destroyed, and a later pie may have fewer
  // slices: index 5 is valid among six slices but not among five.
  return box_ != nullptr && index_ < static_cast<int>(box_->Map().Slices.size());
}

QWindow* SliceAccessible::window() const {
  return box_ != nullptr ? box_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SliceAccessible::childAt(int, int) const { return nullptr; }

QAccessibleInterface* SliceAccessible::parent() const {
  return box_ != nullptr ? QAccessible::queryAccessibleInterface(box_.data()) : nullptr;
}

QAccessibleInterface* SliceAccessible::child(int) const { return nullptr; }

int SliceAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }

QString SliceAccessible::Spoken(const PieMap::Slice& slice, const QLocale& locale) {
  const auto bytes = [&](const QString& exact, double size) {
    return exact.isEmpty() ? DisplayText::Bytes(size, locale) : exact;
  };
  // The tooltip's facts after the name, in words: no middle dot, no leading zero.
  QStringList lines{bytes(slice.Bytes, slice.Size) + QLatin1String(", ") + DisplayText::SpokenShare(slice.Share, locale)};
  if (!slice.Note.isEmpty()) {
    lines.append(slice.Note);
  }
  // MemberCount can exceed the members kept: a count of 40 with 10 read out ends in "and 30 more".
  const int count = std::max(slice.MemberCount, static_cast<int>(slice.Members.size()));
  const int shown = std::min(static_cast<int>(slice.Members.size()), TipText::kMembersShown);
  for (int i = 0; i < shown; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const PieMap::Member& member = slice.Members[at];
    // MemberBytes may be shorter than Members; a member past its end is spoken from its double
    // size.
    const QString exact = at < slice.MemberBytes.size() ? slice.MemberBytes[at] : QString();
    lines.append(DisplayText::SpokenName(member.Text) + QLatin1String(", ") + bytes(exact, member.Size) +
                 QLatin1String(", ") + DisplayText::SpokenShare(member.Share, locale));
  }
  if (count > shown) {
    lines.append(QLatin1String("and ") + locale.toString(count - shown) + QLatin1String(" more"));
  }
  return lines.join(QLatin1Char('\n'));
}

QString SliceAccessible::text(QAccessible::Text t) const {
  if (!isValid()) {
    return QString();
  }
  const PieMap::Slice& slice = box_->Map().Slices[static_cast<std::size_t>(index_)];
  if (t == QAccessible::Name) {
    return DisplayText::SpokenName(slice.Text);
  }
  if (t == QAccessible::Description) {
    // What the tooltip says after the name, in words; then what the tooltip adds to the
    // slice's own lines (the loose files' largest files).
    QString spoken = Spoken(slice);
    const QString tip = box_->SliceTip(index_);
    const QString own = TipText::Slice(slice);
    // The extra lines are found by cutting off the part Spoken has already covered; the +1 steps
    // over the separator after it. A tooltip that does not begin with the slice's own text adds
    // nothing.
    if (tip.size() > own.size() && tip.startsWith(own)) {
      spoken += QLatin1Char('\n') + DisplayText::SpokenLines(tip.mid(own.size() + 1));
    }
    return spoken;
  }
  return QString();
}

void SliceAccessible::setText(QAccessible::Text, const QString&) {}

QRect SliceAccessible::rect() const {
  if (!isValid()) {
    return QRect();
  }
  // The label lies in the box's own coordinates, while accessibility clients expect screen
  // coordinates.
  const QRect label = box_->Map().Slices[static_cast<std::size_t>(index_)].Label;
  return QRect(box_->mapToGlobal(label.topLeft()), label.size());
}

QAccessible::State SliceAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  state.focusable = true;
  state.selectable = true;
  const bool current = box_->CurrentSlice() == index_;
  // The current slice stays selected while the focus is elsewhere, but is focused just while the
  // box has the focus too.
  state.focused = current && box_->hasFocus();
  state.selected = current;
  state.invisible = !box_->isVisible();
  return state;
}
