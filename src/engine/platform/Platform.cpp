#include "engine/platform/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

std::optional<std::string> Platform::readFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

namespace {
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

void syncFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

namespace {
// Writes and syncs `path`.tmp; false (and no temp file left) on any failure.
bool writeTemp(const std::string& tmp, const std::string& data) {
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data);
  // A failed fsync leaves the page cache in an unknown state: never retry it on
  // this descriptor; the caller writes the whole file again next time.
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}
}  // namespace

bool Platform::writeFile(const std::string& path, const std::string& data) {
  const std::string tmp = path + ".tmp";
  if (!writeTemp(tmp, data)) return false;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolder(path);
  return true;
}

bool Platform::writeFileKeepingBackup(const std::string& path, const std::string& data, const std::string& backup) {
  const std::string tmp = path + ".tmp";
  if (!writeTemp(tmp, data)) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // A second name for the current file, then the new one takes its place:
    // at every moment `path` holds a whole file.
    ::unlink(backup.c_str());
    if (::link(path.c_str(), backup.c_str()) != 0) {
      // No hard links here (some phone storage): a copy does the same job.
      auto old = readFile(path);
      if (old) writeFile(backup, *old);
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolder(path);
  return true;
}

bool Platform::fileExists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Platform::deleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Platform::renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  syncFolder(to);
  return true;
}

}  // namespace eng
