/*
 * Collects events as JSON lines in pending_ and appends them to the log file in batches.
 * reportEvent adds a line, trims the buffer to the cap and calls sendBuffer past a threshold;
 * sendBuffer has appendPending rotate the file, then write. sendBuffer empties the buffer only
 * after a successful append, so a failed batch waits for the next send.
 */
#include "engine/platform/LocalAnalyticsSink.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
// Enough lines to be worth a write even when nobody asks for a send.
constexpr size_t kFlushAtBytes = 64 * 1024;
}  // namespace

LocalAnalyticsSink::LocalAnalyticsSink(Platform& platform, Log& log, std::function<double()> now, size_t maxBytes)
    : platform_(platform),
      log_(log),
      now_(std::move(now)),
      maxBytes_(maxBytes > 0 ? maxBytes : kDefaultMaxBytes),
      path_(platform.persistentDataPath() + "/" + kFileName) {}

// Makes a last write attempt, so the platform and log must outlive the sink.
LocalAnalyticsSink::~LocalAnalyticsSink() { sendBuffer(); }

void LocalAnalyticsSink::reportEvent(const std::string& name, const Json& parameters) {
  Json line = Json::object();
  line["time"] = now_ ? now_() : 0.0;
  line["name"] = name;
  line["parameters"] = parameters.is_object() ? parameters : Json::object();
  pending_ += dumpCompact(line);
  pending_ += '\n';
  if (pending_.size() > maxBytes_) dropOldestPending();
  // The default cap flushes at 65536 bytes; a cap of 1000 flushes at 500.
  if (pending_.size() >= std::min(kFlushAtBytes, maxBytes_ / 2)) sendBuffer();
}

void LocalAnalyticsSink::sendBuffer() {
  if (pending_.empty()) return;
  if (appendPending()) {
    if (failing_)
      log_.info("Analytics log " + path_ + " is writable again (" + std::to_string(droppedLines_) +
                " events were dropped meanwhile)");
    pending_.clear();
    failing_ = false;
    droppedLines_ = 0;
    return;
  }
  // failing_ limits the warning to one per outage; a successful append rearms it.
  if (!failing_)
    log_.warning("ANALYTICS LOG CANNOT BE WRITTEN: " + path_ +
                 " (events wait in memory and the oldest are dropped past the size cap)");
  failing_ = true;
}

void LocalAnalyticsSink::rotateIfFull() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  // A missing file sets ec and needs no rotation. With a cap of 1000 and 700 bytes on disk, 300
  // pending still fit, 301 rotate.
  if (ec || size == 0 || size + pending_.size() <= maxBytes_) return;
  // renameFile replaces the older rotated file in one step.
  if (!platform_.renameFile(path_, path_ + ".1"))
    log_.warning("Analytics log " + path_ + " could not be rotated; it keeps growing");
}

bool LocalAnalyticsSink::appendPending() {
  rotateIfFull();
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out.flush();
  return static_cast<bool>(out);
}

void LocalAnalyticsSink::dropOldestPending() {
  // Whole lines only, so the file never holds half an event.
  while (pending_.size() > maxBytes_) {
    // The oldest line is at the front: with a cap of 10, three 4-byte lines lose the first and
    // keep 8 bytes.
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) {
      pending_.clear();
      break;
    }
    pending_.erase(0, end + 1);
    ++droppedLines_;
  }
}

}  // namespace eng
