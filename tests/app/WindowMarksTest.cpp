#include <cstdint>
#include <cstring>

#include "CountingLister.h"
#include "QtListModel.h"
#include "TipText.h"
#include "WindowFixture.h"

namespace {

// Files named "huge..." are 2^63 - 1 bytes; folders named "locked" cannot be opened.
class MarkingLister : public CountingLister {
 public:
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    const bool read = CountingLister::Read(folder, out, detail, stop);
    for (FolderEntry& entry : out.entries) {
      if (!entry.isFolder && std::strncmp(out.Name(entry), "huge", 4) == 0) {
        entry.size = INT64_MAX;
      }
    }
    return read;
  }
};

class WindowMarks : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    lister.denied = {"locked"};
    window->SetDirectoryLister(&lister);
  }
  // The tooltip of the list row with `key`.
  QString RowTip(const QString& key) {
    auto* model = static_cast<QtListModel*>(window->lvwFolders->model());
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->RowAt(row).Key() == key) {
        return model->data(model->index(row, 0), Qt::ToolTipRole).toString();
      }
    }
    return QStringLiteral("no row");
  }
  const PieMap::Slice* SliceOf(const QString& key) {
    for (const PieMap::Slice& slice : window->picGraph->Map().Slices) {
      if (slice.Key == key) {
        return &slice;
      }
    }
    return nullptr;
  }

  MarkingLister lister;
};

// Every "bytes" text is written from the integer total: 3 × (2^63 - 1) bytes in all, each
// folder's 9,223,372,036,854,775,807 (the nearest double would say ...808).
TEST_F(WindowMarks, ByteCountsAreExactPastTwoToTheFiftyThree) {
  for (const char* folder : {"a", "b", "c"}) {
    tree.Folder(folder);
    tree.File(QByteArray(folder) + "/huge", 1);
  }
  const QString root = tree.RootKey();
  ChooseFolder(root);
  ClickNode(root);
  const QString one = InUserLocale("9,223,372,036,854,775,807 bytes");
  EXPECT_EQ(RowTip(root + "a/").section('\n', 1, 1), one);
  const PieMap::Slice* slice = SliceOf(root + "a/");
  ASSERT_NE(slice, nullptr);
  EXPECT_TRUE(TipText::Slice(*slice).contains(one)) << TipText::Slice(*slice).toStdString();
  EXPECT_EQ(window->trvFolders->Nodes().Item(root).Tag(), QStringLiteral("27670116110564327421"));
}

// A folder that could not be read, and one with such folders below it, carry their marks into
// the rows' and slices' tooltips; the chart's description says the breakdown is incomplete.
TEST_F(WindowMarks, RowsAndSlicesCarryTheMarks) {
  tree.Folder("p");
  tree.File("p/f", 4000);
  tree.Folder("p/locked");
  tree.Folder("q");
  tree.File("q/g", 6000);
  const QString root = tree.RootKey();
  ChooseFolder(root);
  ClickNode(root);
  const QString incomplete = QStringLiteral("incomplete: 1 folder below could not be read");
  EXPECT_TRUE(RowTip(root + "p/").endsWith(incomplete)) << RowTip(root + "p/").toStdString();
  EXPECT_FALSE(RowTip(root + "q/").contains(QStringLiteral("incomplete")));
  ASSERT_NE(SliceOf(root + "p/"), nullptr);
  EXPECT_TRUE(TipText::Slice(*SliceOf(root + "p/")).endsWith(incomplete));
  EXPECT_TRUE(window->picGraph->accessibleDescription().endsWith(incomplete))
      << window->picGraph->accessibleDescription().toStdString();
  ClickNode(root + "p/");
  EXPECT_EQ(window->trvFolders->Nodes().Item(root + "p/locked/").Note(),
            QStringLiteral("could not be read: Permission denied"));
}

}  // namespace
