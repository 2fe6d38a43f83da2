#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Platform.h"

namespace eng {

namespace {

long readHolder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(buf, &end, 10);
  return pid > 0 ? pid : 0;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::acquire(const std::string& folder, Refusal* refusal) {
  const std::string path = folder + "/" + kFileName;
  auto refuse = [&](std::string why, long holder = 0) -> std::unique_ptr<FolderLock> {
    if (refusal) *refusal = {std::move(why), holder};
    return nullptr;
  };
  // Never through a link, never blocking on a FIFO; only a regular file holds
  // the lock. Anything else in its place is moved aside once, under a name of
  // its own, and the lock file made anew.
  int fd = -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    int err = fd < 0 ? errno : 0;
    bool wrongKind = err == EISDIR || err == ELOOP || err == ENXIO;
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) break;
      ::close(fd);
      fd = -1;
      wrongKind = true;
    }
    if (attempt == 0 && wrongKind) {
      const std::string aside = path + ".not-a-file-" + std::to_string(static_cast<long>(::getpid())) + "-" +
                                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
      std::string why;
      if (renameNoReplace(path, aside, why)) continue;
      return refuse("cannot lock the data folder " + folder + ": " + why);
    }
    return refuse("cannot lock the data folder " + folder + ": " + path +
                  (err ? std::string(": ") + std::strerror(err) : std::string(" is not a regular file")));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    const long holder = readHolder(fd);
    ::close(fd);
    if (err == EWOULDBLOCK) {
      std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
      return refuse("the data folder " + folder + " is in use by another motomerge" + who +
                        "; one game at a time keeps its progress there",
                    holder);
    }
    return refuse("cannot lock the data folder " + folder + ": " + std::strerror(err));
  }
  // Ours now: say who holds it.
  const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds all the same; only the message a second game gives lacks the id.
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
