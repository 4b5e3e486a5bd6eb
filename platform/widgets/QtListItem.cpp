/*
 * Passes each read and write on to the model under the row's adding position, so a handle holds no
 * row data of its own.
 */
#include "QtListItem.h"

#include "KeyError.h"
#include "QtListModel.h"

QString QtListItem::Key() const { return model_->KeyOf(row_); }

QString QtListItem::Text() const { return model_->CellText(row_, 0); }

QString QtListItem::SubItem(int column) const { return model_->CellText(row_, SubColumn(column)); }

void QtListItem::SetSubItem(int column, const QString& text) { model_->SetCellText(row_, SubColumn(column), text); }

double QtListItem::Size() const { return model_->SizeOf(row_); }

void QtListItem::SetSize(double bytes) { model_->SetSizeOf(row_, bytes); }

int QtListItem::SubColumn(int column) {
  // Checked here because the model uses column - 1 as an array index unchecked; column 0 is
  // refused, being Text().
  if (column < 1 || column >= kColumns) {
    throw KeyError::MissingPosition(column);
  }
  return column;
}
