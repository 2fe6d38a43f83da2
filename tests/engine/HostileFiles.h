#pragma once
// What a file's name can hold instead of a file, and a disk that fills up:
// the fixtures of the tests that make sure nothing hangs, reads without end
// or loses a good file.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct HostileEntry {
  const char* name;
  const char* slug;  // fit for a file name
  void (*make)(const std::string& at);
  eng::PathKind kind;
};

inline const std::vector<HostileEntry>& hostileEntries() {
  static const std::vector<HostileEntry> entries = {
      {"a directory with a file in it", "dir",
       [](const std::string& at) {
         std::filesystem::create_directory(at);
         std::ofstream(at + "/inside.json") << "{}";
       },
       eng::PathKind::Directory},
      {"a FIFO", "fifo", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }, eng::PathKind::Special},
      {"a link to /dev/zero", "zero-link", [](const std::string& at) { ::symlink("/dev/zero", at.c_str()); },
       eng::PathKind::Symlink},
      {"a dangling link", "dangling-link",
       [](const std::string& at) { ::symlink("/nonexistent/motomerge/save.json", at.c_str()); },
       eng::PathKind::Symlink},
  };
  return entries;
}

// A tmpfs of a few pages mounted on a folder, where the machine lets us
// mount (root with the capability); `error` says why not otherwise. The
// mount lives in a namespace of this process alone, so neither a crash nor a
// run in parallel ever sees it.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::string dir, const char* size = "size=64k") : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, size) != 0)
      error_ = std::strerror(errno);
    else
      mounted_ = true;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  // Takes every free byte; release() gives them back.
  void fill() {
    int fd = ::open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string block(4096, 'f');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    for (size_t n = 2048; fd >= 0 && n > 0; n /= 2)
      while (::write(fd, block.data(), n) > 0) {
      }
    if (fd >= 0) ::close(fd);
  }
  void release() { ::unlink((dir_ + "/filler").c_str()); }
  // After fill(): gives back the last `bytes` of the filler (whole pages on tmpfs).
  void freeSome(off_t bytes) {
    const std::string filler = dir_ + "/filler";
    struct stat st {};
    if (::stat(filler.c_str(), &st) == 0) ::truncate(filler.c_str(), std::max<off_t>(0, st.st_size - bytes));
  }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string error_;
};
