#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry of a folder listing. Sizes are apparent sizes (st_size) in bytes.
struct FolderEntry {
  std::uint32_t nameOffset;  // into FolderListing::names, NUL-terminated
  std::uint32_t nameLength;
  bool isFolder;             // itself a directory; a symbolic link never is, whatever it points to
  std::uint32_t links;       // hard links of a non-folder (st_nlink); 1 when not looked up
  std::uint64_t size;        // of a non-folder (a link's own size); 0 for folders
  std::uint64_t inode;       // of a non-folder with more than one link, else 0
};

// The entries of one folder, names kept in one buffer so a listing costs two allocations.
struct FolderListing {
  std::vector<char> names;
  std::vector<FolderEntry> entries;
  // Entries the listing named that are there but could not be looked at (EIO, EACCES, ...),
  // left out of `entries`: the folder was listed, but not all of it counted.
  std::uint32_t skipped = 0;

  const char* Name(const FolderEntry& entry) const { return names.data() + entry.nameOffset; }
  void Clear() {
    names.clear();
    entries.clear();
    skipped = 0;
  }
};

// Device and inode of an open folder, and the mount it lies on (0 when unknown).
struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t mount = 0;
  // The same folder: the same device and inode (a bind mount shows one folder twice).
  bool operator==(const FolderIdentity& other) const { return device == other.device && inode == other.inode; }
};

// A file system below the scanned folder that is not the folder's own: the scan keeps its
// folder but does not enter it. Type and source are empty when they cannot be told.
struct ForeignMount {
  std::string path;    // below the scanned folder, its names joined by "/" ("media/usb")
  std::string type;    // "ext4", "tmpfs", "nfs4"; "btrfs" for a subvolume
  std::string source;  // "/dev/vdb1", "server:/export"; "subvolume" for a btrfs subvolume
};

// How much Read must find out about files. SizesInInodeOrder looks entries up in inode
// order, which spares a rotating disk most of its seeks; the entries still come back in
// listing order.
enum class ListingDetail { Sizes, SizesInInodeOrder, FoldersOnly };

// What the scan needs of the file system: open a folder, read all its entries, close it.
// Handles are small integers; kNoFolder marks a failure. Implementations must be usable
// from several threads at once with distinct handles.
class DirectoryLister {
 public:
  static constexpr int kNoFolder = -1;

  virtual ~DirectoryLister() = default;

  // Opens the folder `name` (one name) inside the open folder `parent`, never through a
  // symbolic link; with parent == kNoFolder, `name` is a whole path, of any length (links on
  // it are followed: it is the folder the user chose). Returns kNoFolder when the folder
  // cannot be opened, with errno telling why (EMFILE or ENFILE: out of descriptors).
  virtual int Open(int parent, const char* name) = 0;
  // Opens the folder `path` (names joined by "/", of any length) below the open folder
  // `folder`, or the absolute `path` when folder is kNoFolder, following no symbolic link on
  // the way. This one opens name by name with Open, closing each folder on the way once the
  // next is open.
  virtual int OpenBelow(int folder, const char* path);
  // The absolute path of the open folder `folder` with no symbolic link on it, or "" when
  // it cannot be told.
  virtual std::string RealPath(int folder) {
    (void)folder;
    return {};
  }
  // The file systems mounted below the open folder `root` other than its own (a bind mount
  // of the same file system and a subvolume of the same device are its own). Decided from
  // the mount table alone, so that a mount point (a dead network share) is never examined.
  virtual std::vector<ForeignMount> ForeignMounts(int root) {
    (void)root;
    return {};
  }
  // What the open folder `folder`, whose device differs from its parent's (`parent`), is:
  // the type and source of the mount on it, or a btrfs subvolume; empty fields when that
  // cannot be told (the mount table cannot be read). `path` is left empty.
  virtual ForeignMount OtherFileSystem(int folder, const FolderIdentity& parent) {
    (void)folder;
    (void)parent;
    return {};
  }
  virtual bool Identify(int folder, FolderIdentity& identity) = 0;
  // True for kernel pseudo file systems (proc, sysfs, ...), which hold no disk space.
  virtual bool IsPseudoFileSystem(int folder) = 0;
  // Replaces `out` with the folder's entries in listing order, leaving out only "." and
  // ".." (hidden names, those that begin with a dot, count like any other). With FoldersOnly a
  // file's size may be left 0. A name the listing repeats (it changed between two reads) is
  // kept once; an entry that is there but cannot be looked at is left out and counted in
  // `out.skipped`. Returns false when the listing failed midway, or when `stop` turned true
  // while reading (checked every few thousand entries); `out` then holds what was read.
  virtual bool Read(int folder, FolderListing& out, ListingDetail detail,
                    const std::atomic<bool>* stop = nullptr) = 0;
  virtual void Close(int folder) = 0;
  // Looks up the size, links and inode of each entry from `first` to `last` − 1 of `listing`
  // that is not a folder, as Read with Sizes does; `listing` was read from the open `folder`
  // with FoldersOnly. An entry that vanished or cannot be looked at gets 0 links, and those
  // that are there but could not be looked at are added to `skipped`. Callable from several
  // threads at once for ranges that do not overlap, so that one large folder is looked up
  // in parallel. False when the lister cannot (the default), changing nothing: Read with
  // Sizes then.
  virtual bool LookUp(int folder, FolderListing& listing, std::size_t first, std::size_t last,
                      std::uint32_t& skipped) {
    (void)folder, (void)listing, (void)first, (void)last, (void)skipped;
    return false;
  }
};
