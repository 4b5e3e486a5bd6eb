#include <new>

#include "CountingLister.h"
#include "WindowFixture.h"

namespace {

// Runs out of memory in every listing once `fail` is set, on every thread.
class FailingLister : public CountingLister {
 public:
  bool fail = false;
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    if (fail) {
      throw std::bad_alloc();
    }
    return CountingLister::Read(folder, out, detail, stop);
  }
};

class WindowScanFailure : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    window->SetDirectoryLister(&lister);
    window->SetShowFailure([this](const QString& text) { shown.append(text); });
    tree.Folder("kept");
    tree.File("kept/f", 10);
    ChooseFolder(tree.RootKey());
  }
  QStringList TreeTexts() {
    QStringList texts;
    for (int i = 1; i <= window->trvFolders->Nodes().Count(); ++i) {
      texts.append(window->trvFolders->Nodes().Item(i).Text());
    }
    return texts;
  }

  FailingLister lister;
  QStringList shown;
};

// A scan that cannot be done says so with the folder and the reason, and leaves the window
// as it was before the pick.
TEST_F(WindowScanFailure, AFailedScanSaysWhyAndChangesNothing) {
  const QStringList texts = TreeTexts();
  const QString label = window->lbl_Folder->text();
  const QStringList rows = Rows();
  const struct {
    const char* why;
    QByteArray folder;
    bool outOfMemory;
    const char* reason;
  } cases[] = {
      {"a folder that is not there", "missing\nname/", false, "No such file or directory"},
      {"memory runs out on every thread", "kept/", true, "Cannot allocate memory"},
  };
  for (const auto& c : cases) {
    shown.clear();
    lister.fail = c.outOfMemory;
    ChooseFolder(FileName::FromBytes(tree.Root() + c.folder));
    lister.fail = false;
    ASSERT_EQ(shown.size(), 1) << c.why;
    const QStringList lines = shown.front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << c.why << ": a newline in the name stays on its line";
    EXPECT_TRUE(lines[1].startsWith(FileName::FromBytes(tree.Root()))) << c.why;
    EXPECT_EQ(lines[2], QString::fromLatin1(c.reason)) << c.why;
    EXPECT_EQ(TreeTexts(), texts) << c.why;
    EXPECT_EQ(window->lbl_Folder->text(), label) << c.why;
    EXPECT_EQ(Rows(), rows) << c.why;
  }
}

// After a scan with folders that could not be read, the folder label's tooltip says how many.
TEST_F(WindowScanFailure, TheLabelSaysHowManyFoldersCouldNotBeRead) {
  EXPECT_EQ(window->lbl_Folder->toolTip(), QString());
  tree.Folder("kept/a");
  tree.Folder("kept/b");
  lister.denied = {"a", "b"};
  ChooseFolder(tree.RootKey());
  EXPECT_EQ(window->lbl_Folder->toolTip(), QStringLiteral("2 folders could not be read"));
  EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
