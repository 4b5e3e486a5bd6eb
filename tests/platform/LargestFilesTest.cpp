#include <gtest/gtest.h>

#include <QLocale>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "LargestFiles.h"
#include "PosixDirectoryLister.h"
#include "TempTree.h"
#include "TipText.h"

namespace {

std::vector<std::string> Names(const LargestFiles& files) {
  std::vector<std::string> names;
  for (const LargestFiles::File& file : files.files) {
    names.push_back(file.name.toStdString() + "=" + std::to_string(file.size));
  }
  return names;
}

struct stat Stat(const QByteArray& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
  return st;
}

// The files lying directly in a folder, on the scan's rules: dot files count, a link by its
// own size (the length of what it points to), a subfolder and what lies in it do not, a file
// with two names here once (under the first name in byte order), largest first.
TEST(LargestFilesListing, ScanRulesAndOrder) {
  TempTree tree;
  tree.Folder("f");
  tree.Folder("f/sub");
  tree.File("f/sub/inside.bin", 9000000);
  tree.File("f/big.iso", 7340032);
  tree.File("f/.hidden", 5000);
  tree.File("f/b-twin", 1500);
  tree.File("f/a-twin", 1500);
  tree.File("f/empty", 0);
  tree.File("f/z-linked", 4096);
  tree.HardLink("f/z-linked", "f/m-linked");
  tree.Link("big.iso", "f/link");  // 7 bytes: "big.iso"
  LargestFiles files = LargestFiles::Read(PosixDirectoryLister::Shared(), tree.RootKey() + "f/");
  EXPECT_TRUE(files.complete);
  EXPECT_EQ(files.count, 7u);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"big.iso=7340032", ".hidden=5000", "m-linked=4096",
                                                    "a-twin=1500", "b-twin=1500", "link=7", "empty=0"}));
  // The sizes are the files' own: the link's is what lstat gives it.
  EXPECT_EQ(static_cast<std::uint64_t>(Stat(tree.Root() + "f/link").st_size), 7u);
}

// Only the largest are kept, and how many there were in all; a missing folder gives none and
// is not complete.
TEST(LargestFilesListing, TheLargestOfManyAndAMissingFolder) {
  TempTree tree;
  tree.Folder("many");
  for (int i = 1; i <= 40; ++i) {
    tree.File("many/f" + QByteArray::number(i), i * 100);
  }
  const LargestFiles files = LargestFiles::Read(PosixDirectoryLister::Shared(), tree.RootKey() + "many/");
  EXPECT_EQ(files.count, 40u);
  ASSERT_EQ(files.files.size(), static_cast<std::size_t>(LargestFiles::kShown));
  for (int i = 0; i < LargestFiles::kShown; ++i) {
    EXPECT_EQ(files.files[static_cast<std::size_t>(i)].size, static_cast<std::uint64_t>((40 - i) * 100)) << i;
  }
  const LargestFiles none = LargestFiles::Read(PosixDirectoryLister::Shared(), tree.RootKey() + "gone/");
  EXPECT_FALSE(none.complete);
  EXPECT_EQ(none.count, 0u);
  // A stop asked for before the listing: nothing complete comes back.
  std::atomic<bool> stop{true};
  EXPECT_FALSE(LargestFiles::Read(PosixDirectoryLister::Shared(), tree.RootKey() + "many/", {}, 25, &stop).complete);
}

// A file with several hard links that the scan counted in another folder is not one of this
// folder's files; one whose other links lie elsewhere but that counted here is.
TEST(LargestFilesListing, HardLinksCountedElsewhereAreLeftOut) {
  TempTree tree;
  tree.Folder("a");
  tree.Folder("b");
  tree.File("a/shared", 3000);
  tree.HardLink("a/shared", "b/shared");
  tree.File("b/own", 10);
  const struct stat st = Stat(tree.Root() + "b/shared");
  const LargestFiles::Link link{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  const LargestFiles left = LargestFiles::Read(PosixDirectoryLister::Shared(), tree.RootKey() + "b/", {link});
  EXPECT_EQ(Names(left), (std::vector<std::string>{"own=10"}));
  EXPECT_EQ(left.count, 1u);
  const LargestFiles kept = LargestFiles::Read(PosixDirectoryLister::Shared(), tree.RootKey() + "b/");
  EXPECT_EQ(Names(kept), (std::vector<std::string>{"shared=3000", "own=10"}));
}

// The POSIX lister seen through another: without the parallel lookup (every entry then comes
// from a listing with sizes), or with listings that fail once read (EIO midway).
class OtherLister : public DirectoryLister {
 public:
  OtherLister(bool lookUp, bool failing) : lookUp_(lookUp), failing_(failing) {}
  int Open(int parent, const char* name) override { return posix_.Open(parent, name); }
  bool Identify(int folder, FolderIdentity& identity) override { return posix_.Identify(folder, identity); }
  bool IsPseudoFileSystem(int folder) override { return posix_.IsPseudoFileSystem(folder); }
  bool Read(int folder, FolderListing& out, ListingDetail detail, const std::atomic<bool>* stop) override {
    const bool read = posix_.Read(folder, out, detail, stop);
    return read && !failing_;
  }
  void Close(int folder) override { posix_.Close(folder); }
  bool LookUp(int folder, FolderListing& listing, std::size_t first, std::size_t last,
              std::uint32_t& skipped) override {
    return lookUp_ && posix_.LookUp(folder, listing, first, last, skipped);
  }

 private:
  PosixDirectoryLister posix_;
  bool lookUp_;
  bool failing_;
};

// The same files whichever way the sizes come; a failed listing shows what it read, with
// its sizes, and is not complete.
TEST(LargestFilesListing, ListersWithoutLookUpAndFailingListings) {
  TempTree tree;
  tree.Folder("f");
  for (int i = 0; i < 9000; ++i) {  // more than one thread's share of lookups
    tree.File("f/n" + QByteArray::number(i), i % 1000);
  }
  tree.File("f/top", 5000);
  const struct {
    bool lookUp;
    bool failing;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const auto& c : cases) {
    OtherLister lister(c.lookUp, c.failing);
    const LargestFiles files = LargestFiles::Read(lister, tree.RootKey() + "f/");
    EXPECT_EQ(files.complete, !c.failing) << c.lookUp << c.failing;
    EXPECT_EQ(files.count, 9001u) << c.lookUp << c.failing;
    ASSERT_EQ(files.files.size(), 25u);
    EXPECT_EQ(files.files[0].name, "top");
    EXPECT_EQ(files.files[0].size, 5000u);
    // Nine files of 999 bytes each (n999, n1999, ...), by name in byte order.
    EXPECT_EQ(files.files[1].name, "n1999");
    EXPECT_EQ(files.files[1].size, 999u);
  }
}

// The tooltip's lines: the name, the size text and every byte, then how many more.
TEST(LargestFilesText, LinesWithSizeBytesAndHowManyMore) {
  LargestFiles files;
  files.files = {{"movie.mkv", 5368709120ULL}, {"a\nb", 1023}};
  files.count = 30;
  files.complete = true;
  const QLocale c = QLocale::c();
  const QString isolated = QString(QChar(0x2068)) + "%1" + QChar(0x2069);
  EXPECT_EQ(TipText::Files(files, c),
            QStringList({"  " + isolated.arg("movie.mkv") + ": 5,120.0 mb · 5,368,709,120 bytes",
                         "  " + isolated.arg(QString("a") + QChar(0x240A) + "b") + ": 1023 bytes · 1,023 bytes",
                         "  … +28"})
                .join('\n'));
  files.count = 2;
  files.complete = false;
  EXPECT_TRUE(TipText::Files(files, c).endsWith("\n  the folder's files could not all be listed"));
  EXPECT_FALSE(TipText::Files(files, c).contains("+"));
}

}  // namespace
