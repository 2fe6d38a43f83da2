#include "engine/platform/LocalAnalyticsSink.h"

#include <algorithm>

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
  const auto size = platform_.regularFileSize(path_);
  if (!size || *size == 0 || *size + pending_.size() <= maxBytes_) return;
  // A folder or a FIFO at the older log's name would stop every rotation.
  const std::string older = path_ + ".1";
  bool inTheWay = false;
  const std::string aside = platform_.moveAsideUnlessRegular(older, kMaxKeptAside, &inTheWay);
  if (inTheWay)
    log_.warning("Analytics log " + older + (aside.empty() ? " is in the way and cannot be moved aside (" +
                                                               platform_.lastError() + ")"
                                                         : " was not a regular file; kept as " + aside));
  // renameFile replaces the older rotated file in one step.
  if (!platform_.renameFile(path_, older))
    log_.warning("Analytics log " + path_ + " could not be rotated (" + platform_.lastError() +
                 "); events wait in memory");
}

bool LocalAnalyticsSink::appendPending() {
  rotateIfFull();
  // Past the cap (the rotation failed): nothing more goes on disk.
  if (const auto size = platform_.regularFileSize(path_); size && *size + pending_.size() > maxBytes_ * 2) return false;
  // Opened as the save is: a regular file only, never through a link, never blocking.
  return platform_.appendLines(path_, pending_);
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
