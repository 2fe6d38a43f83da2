#pragma once
#include <memory>
#include <string>

namespace eng {

// One game to a data folder: an exclusive lock on a file in the folder, held
// for as long as this object lives. The system lets go of it when the process
// ends, however it ends, so a killed game never leaves the folder locked. The
// file holds the holder's process id, for the message a second game gives.
class FolderLock {
 public:
  static constexpr const char* kFileName = "motomerge.lock";

  struct Refusal {
    std::string error;  // why the lock was not taken, naming the folder
    long holder = 0;    // the process that holds it, 0 when unknown or not held
  };
  // The lock on `folder`, or null with the reason in `refusal`.
  static std::unique_ptr<FolderLock> acquire(const std::string& folder, Refusal* refusal);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace eng
