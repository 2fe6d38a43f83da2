#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/platform/AnalyticsSink.h"

namespace eng {

class Log;
class Platform;

// Analytics kept on the device: each event becomes one JSON line
// {"time", "name", "parameters"} appended to analytics.jsonl in the data
// folder. Lines wait in memory until sendBuffer (or until enough of them
// pile up, or the sink goes away). Before the file would grow past maxBytes
// it is moved to analytics.jsonl.1 (replacing the older one; anything but a
// regular file there is moved aside first), so the log can never fill the
// disk. The file is opened as the save is: a regular file only, never through
// a link or into a FIFO. A write that fails warns once and play goes on; the
// lines are kept for the next attempt, up to maxBytes, past which the oldest
// are dropped. A write cut short is cut back off the file, so every line on
// disk is whole and none is written twice.
class LocalAnalyticsSink : public AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr size_t kDefaultMaxBytes = 1024 * 1024;
  static constexpr int kMaxKeptAside = 9;

  // `now` gives the game time stamped on each line.
  LocalAnalyticsSink(Platform& platform, Log& log, std::function<double()> now, size_t maxBytes = kDefaultMaxBytes);
  ~LocalAnalyticsSink() override;
  LocalAnalyticsSink(const LocalAnalyticsSink&) = delete;
  LocalAnalyticsSink& operator=(const LocalAnalyticsSink&) = delete;

  void reportEvent(const std::string& name, const Json& parameters) override;
  void sendBuffer() override;

  const std::string& path() const { return path_; }
  size_t pendingBytes() const { return pending_.size(); }

 private:
  bool appendPending();
  void rotateIfFull();
  void dropOldestPending();

  Platform& platform_;
  Log& log_;
  std::function<double()> now_;
  size_t maxBytes_;
  std::string path_;
  std::string pending_;
  bool failing_ = false;
  size_t droppedLines_ = 0;
};

}  // namespace eng
