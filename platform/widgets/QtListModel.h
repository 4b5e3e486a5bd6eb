#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ListItemCollection.h"
#include "QtListItem.h"

// The rows of a QtListView and the table model that shows them: four columns under fixed
// header texts. Rows are 1-based in adding order; keys are unique and compare exactly.
// Texts show undecodable file-name bytes as U+FFFD.
//
// A row is one small record (key, name text, size, two shares); the number texts are
// written by data() when a row is shown or asked for, so a breakdown of a hundred thousand
// rows writes the texts of the screenful the user sees. Rows added with AddUniqueRows get
// no key index entry until a later Add needs one; Item() hands out a handle made on demand.
//
// The views may show the rows in another order (sort) while Item and the adding order stay
// as they are; each row's tooltip gives its name, its size in bytes and both shares.
class QtListModel : public QAbstractTableModel, public ListItemCollection {
  Q_OBJECT

 public:
  explicit QtListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetHeader(int column, const QString& text);

  void Clear() override;
  ListItem& Add(const QString& key, const QString& text) override;
  int Count() const override { return static_cast<int>(rows_.size()); }
  ListItem& Item(int index) override;
  // One insertion for all the rows, so that a breakdown of many rows costs one layout.
  void AddRows(std::vector<ListRow> rows) override;
  void AddUniqueRows(std::vector<ListRow> rows) override;
  // Keeps the rows packed (the first batch of packed rows only: a later one is added as
  // ListRows), their keys indexed when a later Add needs them.
  void AddPackedRows(PackedRows rows) override;

  // The row the views show at `viewRow` (0-based); throws KeyError for a missing one.
  const QtListItem& RowAt(int viewRow) const;

  // The parts of the row at adding position `row` (0-based, unchecked), as QtListItem reads
  // and writes them. A cell text set here replaces the one written from the numbers.
  QString KeyOf(int row) const;
  double SizeOf(int row) const { return rows_[static_cast<std::size_t>(row)].size; }
  void SetSizeOf(int row, double bytes);
  QString CellText(int row, int column) const;
  // The cell's value as a screen reader speaks it: units as words, shares without a leading
  // zero, half-width kana made full-width ("195.3 kilobytes", "7.14 %"). AccessibleTextRole
  // gives it after its column's spoken name ("サイズ 195.3 kilobytes").
  QString SpokenText(int row, int column) const;
  void SetCellText(int row, int column, const QString& text);

  // What the tooltip and the name cell's accessible description of the row with `key` add
  // (the window lists the largest files of the loose files' row), or nothing; asked each
  // time either is read. RowLinesChanged tells the views that they changed for `key`.
  void SetRowLines(std::function<QString(const QString& key)> lines) { rowLines_ = std::move(lines); }
  void RowLinesChanged(const QString& key);

  // Shows the rows by column 0 (the name, in the user's locale, letter case aside, then by
  // the exact name) or by size (columns 1 to 3: the shares are sizes over one folder's
  // size), ties in adding order; column -1 brings back the adding order. Clear brings it
  // back too.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  // The lines SetRowLines gives for adding position `row`, or an empty text.
  QString RowLines(int row) const;
  std::function<QString(const QString& key)> rowLines_;
  // A row: its size, and where the rest is: in own_, or in packed_ by entry.
  struct Row {
    double size = 0;
    std::uint32_t at = 0;
    bool packed = false;
    bool numbers = false;  // columns 1 to 3 written from size and shares
  };
  // The texts and shares of a row added as a ListRow (name, exactBytes and note as ListRow's).
  struct Own {
    QString key;
    QString text;
    QString name;
    std::array<double, 2> shares{};
    unsigned __int128 exactBytes = 0;
    QString note;
  };

  std::vector<Row> rows_;
  std::vector<Own> own_;
  // The one batch of packed rows the list keeps packed; a later batch is added as ListRows.
  PackedRows packed_;
  bool hasPacked_ = false;
  // Cell texts given by SetCellText, by row and column 1 to 3.
  struct GivenTexts {
    std::array<QString, 3> texts;
    std::array<bool, 3> set{};
  };
  std::unordered_map<int, GivenTexts> givenTexts_;
  // Key → adding position; complete only while keysComplete_.
  QHash<QString, int> keys_;
  bool keysComplete_ = true;
  // The handles Item and RowAt gave out, kept until Clear so that references stay valid.
  mutable std::unordered_map<int, std::unique_ptr<QtListItem>> handles_;
  std::array<QString, QtListItem::kColumns> headers_;
  // When sorted: the adding-order row shown at each place, and the place of each row.
  std::vector<int> order_;
  std::vector<int> place_;

  int SourceRow(int viewRow) const;
  int ViewRow(int sourceRow) const;
  QtListItem& Handle(int row) const;
  void IndexKeys();
  // Appends rows, keys already checked; `indexed` adds them to the key index.
  void Append(std::vector<ListRow>& rows, std::size_t count, bool indexed);
  // The parts of a row, wherever they are kept.
  QString TextOf(const Row& row) const;
  QString NoteOf(const Row& row) const;
  unsigned __int128 ExactOf(const Row& row) const;
  double ShareOf(const Row& row, int column) const;
  bool KeyIs(const Row& row, const QString& key) const;
  // The name the order by name sorts the row by.
  QString SortName(const Row& row) const;
  QString ToolTip(int row) const;
};
