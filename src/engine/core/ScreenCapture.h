#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// PNG captures of what the window shows. The window build installs a
// capturer; requests made during a frame are served once that frame has been
// drawn, so the picture is the frame the player saw. Without a capturer
// (headless runs draw nothing) a request fails at once.
class ScreenCapture {
 public:
  // Writes the drawn frame to `path`; false with a reason when it could not.
  using Capturer = std::function<bool(const std::string& path, std::string* error)>;
  // ok, and the path written or the reason it failed.
  using Done = std::function<void(bool ok, const std::string& pathOrError)>;

  void setCapturer(Capturer c) { capturer_ = std::move(c); }
  bool available() const { return static_cast<bool>(capturer_); }
  void request(std::string path, Done done);
  // Called by the window build after drawing a frame.
  void serve();
  size_t pending() const { return pending_.size(); }

 private:
  struct Request {
    std::string path;
    Done done;
  };
  Capturer capturer_;
  std::vector<Request> pending_;
};

}  // namespace eng
