#include "engine/core/ScreenCapture.h"

namespace eng {

void ScreenCapture::request(std::string path, Done done) {
  if (!capturer_) {
    if (done) done(false, "no window to capture: headless runs draw nothing");
    return;
  }
  pending_.push_back({std::move(path), std::move(done)});
}

void ScreenCapture::serve() {
  // A callback may ask for another capture; that one waits for the next frame.
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& r : batch) {
    std::string error;
    bool ok = capturer_ && capturer_(r.path, &error);
    if (r.done) r.done(ok, ok ? r.path : error);
  }
}

}  // namespace eng
