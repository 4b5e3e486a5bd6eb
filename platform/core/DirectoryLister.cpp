/*
 * Walks a path one name at a time through Open, closing each handle it opened on the way; an
 * absolute path starts from "/" and recurses for the rest.
 */
#include "DirectoryLister.h"

#include <cerrno>
#include <cstring>
#include <string>

int DirectoryLister::OpenBelow(int folder, const char* path) {
  if (folder == kNoFolder) {
    if (path[0] != '/') {
      errno = EINVAL;
      return kNoFolder;
    }
    const int top = Open(kNoFolder, "/");
    if (top == kNoFolder || path[1] == '\0') {
      return top;
    }
    const int handle = OpenBelow(top, path + 1);
    const int error = errno;
    Close(top);
    errno = error;
    return handle;
  }
  int at = folder;
  for (const char* name = path; *name != '\0';) {
    const char* slash = std::strchr(name, '/');
    const std::string part = slash != nullptr ? std::string(name, slash) : std::string(name);
    name = slash != nullptr ? slash + 1 : name + part.size();
    if (part.empty()) {
      continue;
    }
    const int next = Open(at, part.c_str());
    // Close may overwrite errno, which callers read to learn why Open failed.
    const int error = errno;
    // The caller's own folder stays open.
    if (at != folder) {
      Close(at);
    }
    errno = error;
    if (next == kNoFolder) {
      return kNoFolder;
    }
    at = next;
  }
  return at;
}
