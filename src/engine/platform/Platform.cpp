#include "engine/platform/Platform.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace eng {

const char* describe(PathKind kind) {
  switch (kind) {
    case PathKind::Missing: return "missing";
    case PathKind::Regular: return "a regular file";
    case PathKind::Directory: return "a directory";
    case PathKind::Symlink: return "a symbolic link";
    case PathKind::Special: return "a FIFO, socket or device";
    case PathKind::Unknown: break;
  }
  return "of a kind that cannot be inspected";
}

PathKind pathKindOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (S_ISDIR(st.st_mode)) return PathKind::Directory;
  if (S_ISLNK(st.st_mode)) return PathKind::Symlink;
  return PathKind::Special;
}

namespace {

std::string errnoText() { return std::strerror(errno); }

FileRead refused(FileRead::Status s, std::string why) {
  FileRead r;
  r.status = s;
  r.error = std::move(why);
  return r;
}

std::string tooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

// Reads what is left of an open regular file, stopping one byte past the limit.
FileRead readOpen(int fd, size_t expected, size_t maxBytes) {
  FileRead r;
  r.text.reserve(std::min(expected, maxBytes) + 1);
  char buf[65536];
  for (;;) {
    size_t want = std::min(sizeof buf, maxBytes + 1 - r.text.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refused(FileRead::Status::Failed, errnoText());
    }
    if (n == 0) break;
    r.text.append(buf, static_cast<size_t>(n));
    if (r.text.size() > maxBytes) return refused(FileRead::Status::TooLarge, tooLarge(maxBytes));
  }
  r.status = FileRead::Status::Ok;
  return r;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Makes a rename or link in the folder of `path` durable.
bool syncFolder(const std::string& path, std::string& error) {
  const std::string dir = folderOf(path);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "opening the folder " + dir + " to sync it: " + errnoText();
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  if (!ok) error = "syncing the folder " + dir + ": " + errnoText();
  ::close(fd);
  return ok;
}

// A temp name is ours alone: a link or a FIFO someone left there goes, so
// that opening it can neither follow the link nor block.
bool clearTemp(const std::string& tmp, std::string& error) {
  PathKind k = pathKindOf(tmp);
  if (k == PathKind::Symlink || k == PathKind::Special) ::unlink(tmp.c_str());
  if (k == PathKind::Directory) {
    error = tmp + " is a directory";
    return false;
  }
  return true;
}

// Writes and syncs `tmp`; false (and no temp file left) on any failure.
bool writeTemp(const std::string& tmp, const std::string& data, std::string& error) {
  if (!clearTemp(tmp, error)) return false;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "creating " + tmp + ": " + errnoText();
    return false;
  }
  bool ok = writeAll(fd, data);
  if (!ok) error = "writing " + tmp + ": " + errnoText();
  // A failed fsync leaves the page cache in an unknown state: never retry it on
  // this descriptor; the caller writes the whole file again next time.
  if (ok && ::fsync(fd) != 0) {
    error = "syncing " + tmp + ": " + errnoText();
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = "closing " + tmp + ": " + errnoText();
    ok = false;
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// The last step of every replacement: the synced temp file takes the name.
// The folder is synced too unless `folderSync` is false, for a rename over a
// file that already exists: a power cut can then at worst undo the rename and
// leave the old, whole and synced file (a killed process never undoes it),
// and the save that runs after every payout skips a second disk flush.
bool commitTemp(const std::string& tmp, const std::string& path, std::string& error, bool folderSync = true) {
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "renaming " + tmp + " to " + path + ": " + errnoText();
    ::unlink(tmp.c_str());
    return false;
  }
  return !folderSync || syncFolder(path, error);
}

// Only a regular file, a link or nothing may be replaced: a rename over a
// device node or a FIFO would succeed and destroy it.
bool replaceable(const std::string& path, std::string& error) {
  PathKind k = pathKindOf(path);
  if (k == PathKind::Missing || k == PathKind::Regular || k == PathKind::Symlink) return true;
  error = path + " is " + describe(k) + ", not replaced";
  return false;
}

bool atomicReplace(const std::string& path, const std::string& data, std::string& error) {
  if (!replaceable(path, error)) return false;
  const std::string tmp = path + ".tmp";
  return writeTemp(tmp, data, error) && commitTemp(tmp, path, error);
}

}  // namespace

bool isWebLink(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;
  return true;
}

bool renameNoReplace(const std::string& from, const std::string& to, std::string& error) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  const bool noFlag = errno == EINVAL || errno == ENOSYS;
#else
  const bool noFlag = true;
#endif
  if (noFlag) {
    // No such flag here (the system or its file system): look, then rename.
    // The data folder's lock makes this game the only writer there.
    if (pathKindOf(to) != PathKind::Missing) {
      error = to + " already exists";
      return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
  }
  error = "renaming " + from + " to " + to + ": " + errnoText();
  return false;
}

FileRead readRegularFile(const std::string& path, size_t maxBytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return refused(FileRead::Status::Missing, "no such file");
    return refused(FileRead::Status::Failed, errnoText());
  }
  if (!S_ISREG(st.st_mode))
    return refused(FileRead::Status::NotRegular, std::string("not a regular file but ") + describe(pathKindOf(path)));
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) return refused(FileRead::Status::TooLarge, tooLarge(maxBytes));
  // O_NONBLOCK: should a FIFO take the file's place after the look, opening it must not hang.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return refused(FileRead::Status::NotRegular, "not a regular file but a symbolic link");
    return refused(errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed, errnoText());
  }
  FileRead r;
  if (::fstat(fd, &st) != 0)
    r = refused(FileRead::Status::Failed, errnoText());
  else if (!S_ISREG(st.st_mode))
    r = refused(FileRead::Status::NotRegular, "not a regular file");
  else
    r = readOpen(fd, static_cast<size_t>(st.st_size), maxBytes);
  ::close(fd);
  return r;
}

bool writeOutputFile(const std::string& path, const std::string& data, std::string* error) {
  std::string why;
  PathKind k = pathKindOf(path);
  bool ok = false;
  if (k == PathKind::Symlink || k == PathKind::Special) {
    // The user named a device, a FIFO or a link (/dev/stdout): write into it,
    // never waiting: a FIFO nobody reads is refused at once, and one whose
    // reader falls behind fails the write rather than hanging the game.
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      why = errno == ENXIO ? std::string("no process reads it") : errnoText();
    } else {
      ok = writeAll(fd, data);
      if (!ok) why = errnoText();
      if (::close(fd) != 0 && ok) {
        why = errnoText();
        ok = false;
      }
    }
  } else if (k == PathKind::Directory) {
    why = "it is a directory";
  } else {
    ok = atomicReplace(path, data, why);
  }
  if (!ok && error) *error = "cannot write '" + path + "': " + why;
  return ok;
}

std::string Platform::fileTimestamp() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

int64_t Platform::wallClockSeconds() const { return static_cast<int64_t>(std::time(nullptr)) + clockOffset_; }

bool Platform::fail(const std::string& why) const {
  lastError_ = why;
  return false;
}

bool Platform::failErrno(const std::string& what) const { return fail(what + ": " + errnoText()); }

std::optional<std::string> Platform::readFile(const std::string& path) const {
  FileRead r = readRegularFile(path, kReadLimit);
  if (!r.ok()) {
    fail(path + ": " + r.error);
    return std::nullopt;
  }
  return std::move(r.text);
}

FileRead Platform::readRegularFile(const std::string& path, size_t maxBytes) const {
  return eng::readRegularFile(path, maxBytes);
}

bool Platform::writeFile(const std::string& path, const std::string& data) {
  std::string why;
  return atomicReplace(path, data, why) || fail(why);
}

bool Platform::hardLink(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str()) == 0;
}

bool Platform::secondName(const std::string& from, const std::string& to) {
  std::string why;
  if (!replaceable(to, why)) return fail(why);
  // Linked under a temp name, then renamed: the old `to` stays until the new one replaces it.
  const std::string tmp = to + ".tmp";
  if (!clearTemp(tmp, why)) return fail(why);
  ::unlink(tmp.c_str());
  if (hardLink(from, tmp)) {
    if (::rename(tmp.c_str(), to.c_str()) == 0) return true;
    bool r = failErrno("renaming " + tmp + " to " + to);
    ::unlink(tmp.c_str());
    return r;
  }
  // No hard links here: a copy does the same job.
  FileRead old = eng::readRegularFile(from, kReadLimit);
  if (!old.ok()) return fail(from + ": " + old.error);
  return writeFile(to, old.text);
}

bool Platform::copyNoReplace(const std::string& from, const std::string& to) {
  FileRead old = eng::readRegularFile(from, kReadLimit);
  if (!old.ok()) return fail(from + ": " + old.error);
  std::string why;
  const std::string tmp = to + ".tmp";
  if (!writeTemp(tmp, old.text, why)) return fail(why);
  if (renameNoReplace(tmp, to, why)) return true;
  ::unlink(tmp.c_str());
  return fail(why);
}

bool Platform::writeFileKeepingBackup(const std::string& path, const std::string& data, const std::string& backup) {
  std::string why;
  PathKind k = pathKindOf(path);
  if (k != PathKind::Missing && k != PathKind::Regular) return fail(path + " is " + describe(k) + ", not replaced");
  const std::string tmp = path + ".tmp";
  if (!writeTemp(tmp, data, why)) return fail(why);
  if (k == PathKind::Regular && !secondName(path, backup)) {
    ::unlink(tmp.c_str());
    return false;
  }
  return commitTemp(tmp, path, why, k == PathKind::Missing) || fail(why);
}

bool Platform::writeFileKeepingOld(const std::string& path, const std::string& data, const std::string& keepAs) {
  std::string why;
  PathKind k = pathKindOf(path);
  if (k == PathKind::Missing) return writeFile(path, data);
  if (k != PathKind::Regular) return fail(path + " is " + describe(k) + ", not replaced");
  const std::string tmp = path + ".tmp";
  if (!writeTemp(tmp, data, why)) return fail(why);
  bool kept = hardLink(path, keepAs);
  if (!kept && errno == EEXIST) {
    failErrno("linking " + path + " to " + keepAs);
  } else if (!kept) {
    kept = copyNoReplace(path, keepAs);
  }
  if (!kept) {
    ::unlink(tmp.c_str());
    return false;
  }
  return commitTemp(tmp, path, why) || fail(why);
}

bool Platform::moveAside(const std::string& from, const std::string& to) {
  std::string why;
  return (renameNoReplace(from, to, why) && syncFolder(to, why)) || fail(why);
}

std::string Platform::freeAsideName(const std::string& of, int maxKept) const {
  for (int n = 1; n <= maxKept; ++n) {
    std::string to = of + ".unreadable-" + std::to_string(n);
    if (pathKind(to) == PathKind::Missing) return to;  // never overwrite an older one
  }
  return "";
}

std::string Platform::moveAsideUnlessRegular(const std::string& path, int maxKept, bool* inTheWay) {
  const PathKind k = pathKind(path);
  const bool blocking = k != PathKind::Missing && k != PathKind::Regular;
  if (inTheWay) *inTheWay = blocking;
  if (!blocking) return "";
  std::string aside = freeAsideName(path, maxKept);
  if (aside.empty()) {
    fail(std::to_string(maxKept) + " copies are kept aside already");
    return "";
  }
  return moveAside(path, aside) ? aside : "";
}

std::vector<Platform::InTheWay> Platform::clearWayForWrites(const std::string& path, const std::string& backup,
                                                             int maxKept) {
  std::vector<InTheWay> found;
  for (const std::string& p : {backup, tempPathFor(path), tempPathFor(backup)}) {
    const PathKind k = pathKind(p);
    bool blocking = false;
    std::string aside = moveAsideUnlessRegular(p, maxKept, &blocking);
    if (blocking) found.push_back({p, k, std::move(aside), lastError()});
  }
  return found;
}

std::optional<size_t> Platform::regularFileSize(const std::string& path) const {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<size_t>(st.st_size);
}

bool Platform::appendLines(const std::string& path, const std::string& lines) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return failErrno("opening " + path + " to append");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(path + " is not a regular file, not appended to");
  }
  auto size = static_cast<off_t>(st.st_size);
  // A torn last line (a crash or a full disk mid-write): cut back to the last whole one.
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
    off_t keep = 0;
    char buf[4096];
    for (off_t end = size; end > 0 && keep == 0;) {
      const off_t from = std::max<off_t>(0, end - static_cast<off_t>(sizeof buf));
      const ssize_t n = ::pread(fd, buf, static_cast<size_t>(end - from), from);
      if (n <= 0) break;
      for (ssize_t i = n - 1; i >= 0 && keep == 0; --i)
        if (buf[i] == '\n') keep = from + i + 1;
      end = from;
    }
    if (::ftruncate(fd, keep) != 0) {
      ::close(fd);
      return failErrno("cutting the torn line off " + path);
    }
    size = keep;
  }
  const bool ok = writeAll(fd, lines);
  std::string why = ok ? "" : "appending to " + path + ": " + errnoText();
  // A partial write leaves nothing behind: the lines go again whole next time.
  if (!ok && ::ftruncate(fd, size) != 0) why += "; and cutting it back: " + errnoText();
  ::close(fd);
  return ok || fail(why);
}

bool Platform::fileExists(const std::string& path) const { return pathKindOf(path) == PathKind::Regular; }

bool Platform::deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return failErrno("deleting " + path);
  std::string why;
  return syncFolder(path, why) || fail(why);
}

bool Platform::renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return failErrno("renaming " + from + " to " + to);
  std::string why;
  return syncFolder(to, why) || fail(why);
}

}  // namespace eng
