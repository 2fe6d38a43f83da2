/*
 * Passes every line through write(), which fans it out to whichever of stderr, the open file and
 * the capture list is switched on. The file handle is owned here: opening closes the one before,
 * and destruction closes the last.
 */
#include "engine/log/Log.h"

namespace eng {

Log::~Log() { closeFile(); }

const char* Log::levelName(Level l) {
  switch (l) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

void Log::write(Level level, std::string_view msg) {
  // A string_view need not end in a zero byte, so its length goes along as the precision.
  if (toStderr_) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(msg.size()), msg.data());
  if (file_) {
    std::fprintf(file_, "[%s] %.*s\n", levelName(level), static_cast<int>(msg.size()), msg.data());
    std::fflush(file_);
  }
  if (capture_) lines_.push_back({level, std::string(msg)});
}

void Log::tagged(Level level, std::string_view tag, std::string_view msg) {
  std::string line(tag);
  line += ": ";
  line += msg;
  write(level, line);
}

bool Log::openFile(const std::string& path) {
  // Closed before the new path is tried, so a failed open leaves no file at all.
  closeFile();
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    std::fprintf(stderr, "[error] cannot open log file %s\n", path.c_str());
    return false;
  }
  return true;
}

void Log::closeFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool Log::contains(std::string_view text, Level level) const {
  for (auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

bool Log::contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace eng
