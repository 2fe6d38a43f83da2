#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace eng {

class Log;

// What a path holds, seen without following a symbolic link.
enum class PathKind { Missing, Regular, Directory, Symlink, Special, Unknown };
// "a directory", "a symbolic link", "a FIFO, device or socket"...
const char* describe(PathKind kind);
PathKind pathKindOf(const std::string& path);

struct FileRead {
  enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
  Status status = Status::Failed;
  std::string text;
  std::string error;  // why it could not be read, fit to follow a path and a colon
  bool ok() const { return status == Status::Ok; }
};

// Reads a regular file of at most maxBytes. Anything else is refused without
// reading it: a symbolic link is not followed, a FIFO or a device is not
// opened for reading, and a file that is (or grows) larger is not read past
// the limit.
FileRead readRegularFile(const std::string& path, size_t maxBytes);

// Only web links leave the game: an http(s) URL without spaces or control
// characters. Anything else (file:, custom schemes) could open or run
// something on the device.
bool isWebLink(const std::string& url);

// Renames `from` to `to` unless something is at `to` already (the reason in
// `error` then), atomically where the system can.
bool renameNoReplace(const std::string& from, const std::string& to, std::string& error);

// Writes a file the user named on the command line (a dump, a screenshot):
// a regular file is replaced atomically, a device or FIFO is written
// straight into. False with the reason in `error` when any step failed.
bool writeOutputFile(const std::string& path, const std::string& data, std::string* error);

// What the game needs from the device. The headless implementation backs
// tests and scripted runs; the SDL one backs the window build.
//
// File operations never follow a symbolic link at the path they change and
// never replace anything but a regular file or a link; every failure leaves
// what was there and says why in lastError().
class Platform {
 public:
  static constexpr size_t kReadLimit = size_t{64} << 20;

  virtual ~Platform() = default;
  // Folder where progress is kept; exists once the platform is constructed.
  virtual std::string persistentDataPath() const = 0;
  // A regular file of up to kReadLimit bytes; nothing otherwise.
  std::optional<std::string> readFile(const std::string& path) const;
  virtual FileRead readRegularFile(const std::string& path, size_t maxBytes) const;
  virtual PathKind pathKind(const std::string& path) const { return pathKindOf(path); }
  // Replaces the file atomically: a crash leaves either the old or the new
  // content, never a mix. False when any step failed (the old file is kept).
  virtual bool writeFile(const std::string& path, const std::string& data);
  // As writeFile, and the regular file it replaces becomes `backup` (itself
  // replaced by a rename), without a moment in which `path` or `backup` is
  // missing. Anything else at `path` is left alone and the write fails.
  virtual bool writeFileKeepingBackup(const std::string& path, const std::string& data, const std::string& backup);
  // As writeFile, and the regular file it replaces stays as `keepAs`, a name
  // that no file may hold yet. The new content is durable before the old one
  // gives up its name.
  virtual bool writeFileKeepingOld(const std::string& path, const std::string& data, const std::string& keepAs);
  // Renames whatever is at `from` (a link is moved, not followed) to `to`,
  // never replacing anything already there.
  virtual bool moveAside(const std::string& from, const std::string& to);
  // The temp name a replacement of `path` is written under before it takes the name.
  static std::string tempPathFor(const std::string& path) { return path + ".tmp"; }
  // The first of `of`.unreadable-1 .. -maxKept that nothing holds; empty when all are taken.
  std::string freeAsideName(const std::string& of, int maxKept) const;
  // When something other than a regular file (a folder, a FIFO, a link) stands
  // at `path`, moves it to a free aside name, which is returned; empty when
  // nothing was in the way or it could not be moved (then lastError() says
  // why and `inTheWay` is set).
  std::string moveAsideUnlessRegular(const std::string& path, int maxKept, bool* inTheWay = nullptr);
  // What a write of `path` keeping `backup` could stumble over: something not
  // a regular file at the backup's name or at either temp name. Each one
  // found is moved aside (moveAsideUnlessRegular), and reported: where it
  // went, or why it could not move.
  struct InTheWay {
    std::string path;
    PathKind kind = PathKind::Unknown;
    std::string keptAs;  // empty when it could not be moved
    std::string error;
  };
  std::vector<InTheWay> clearWayForWrites(const std::string& path, const std::string& backup, int maxKept);
  // Appends whole lines to a regular file (made when missing), never through a
  // link and never blocking on a FIFO. A partial write is cut back so the
  // file ends where it did, and a file that ends in a torn line (a crash
  // mid-write) is first cut back to its last whole line: the caller may
  // retry the same lines and no event is written twice. False when nothing
  // was added.
  virtual bool appendLines(const std::string& path, const std::string& lines);
  // The size of the regular file at `path`, not following a link; nothing otherwise.
  std::optional<size_t> regularFileSize(const std::string& path) const;
  virtual bool fileExists(const std::string& path) const;
  virtual bool deleteFile(const std::string& path);
  virtual bool renameFile(const std::string& from, const std::string& to);
  // Why the last failed file operation failed.
  const std::string& lastError() const { return lastError_; }

  virtual std::string platformName() const = 0;
  virtual bool networkReachable() const = 0;
  virtual void openUrl(const std::string& url) = 0;
  // The local date and time as "YYYYMMDD-HHMMSS", for names of files a
  // player or developer keeps (screenshots). Never used for game timing.
  virtual std::string fileTimestamp() const;
  // The wall clock in whole seconds since 1970, moved on by the clock offset:
  // for what happens between sessions (time away), never for game timing,
  // which runs on the frame clock. It may jump either way.
  virtual int64_t wallClockSeconds() const;
  // A developer aid and a test hook: the wall clock reads this much later.
  void setClockOffset(int64_t seconds) { clockOffset_ = seconds; }
  int64_t clockOffset() const { return clockOffset_; }

  // Sound out of the device for the engine's mixer. Without a device (the
  // headless default, or a machine with none) the silent one, after one
  // warning where sound was expected.
  virtual std::unique_ptr<AudioDevice> openAudio(Mixer&, Log&) { return std::make_unique<NullAudioDevice>(); }

  // The global haptics switch. On until the game turns it off; while off a
  // light haptic plays nothing on any backend.
  void setHapticsEnabled(bool on) { hapticsEnabled_ = on; }
  bool hapticsEnabled() const { return hapticsEnabled_; }
  void hapticLight() {
    if (hapticsEnabled_)
      playLightHaptic();
    else
      hapticMuted();
  }

 protected:
  virtual void playLightHaptic() = 0;
  virtual void hapticMuted() {}
  // A second name for a regular file; false where the storage has no hard
  // links (some phone storage), and the callers copy instead.
  virtual bool hardLink(const std::string& from, const std::string& to);
  bool fail(const std::string& why) const;
  bool failErrno(const std::string& what) const;

 private:
  bool secondName(const std::string& from, const std::string& to);
  bool copyNoReplace(const std::string& from, const std::string& to);
  mutable std::string lastError_;
  int64_t clockOffset_ = 0;
  bool hapticsEnabled_ = true;
};

}  // namespace eng
