#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace eng {

// Info, warning and error lines. Each line goes to stderr (unless muted), to
// an optional log file and, in tests, to an in-memory capture.
class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view msg) { write(Level::Info, msg); }
  void warning(std::string_view msg) { write(Level::Warning, msg); }
  void error(std::string_view msg) { write(Level::Error, msg); }
  void write(Level level, std::string_view msg);
  // A line of one part of the game, "TAG: MSG": the tag says who speaks, so no message is prefixed by hand.
  void tagged(Level level, std::string_view tag, std::string_view msg);
  // True the first time a key is given to this log: what reports a fault once.
  bool firstReport(const std::string& key) { return reported_.insert(key).second; }

  void setStderr(bool on) { toStderr_ = on; }
  // Appends to the file; false (and an error line on stderr) when it cannot be opened.
  bool openFile(const std::string& path);
  void closeFile();
  void setCapture(bool on) { capture_ = on; }
  const std::vector<Line>& captured() const { return lines_; }
  void clearCaptured() { lines_.clear(); }
  // True when a captured line at that level contains the text.
  bool contains(std::string_view text, Level level) const;
  bool contains(std::string_view text) const;
  static const char* levelName(Level l);

 private:
  bool toStderr_ = true;
  bool capture_ = false;
  std::FILE* file_ = nullptr;
  std::vector<Line> lines_;
  std::unordered_set<std::string> reported_;
};

}  // namespace eng
