#pragma once
#include <string>

#include "engine/platform/AttributionClient.h"

namespace eng {

class Log;

// Attribution on a device without the real service: the calls are recorded
// in the log, never with the developer key (its presence only).
class LocalAttributionClient : public AttributionClient {
 public:
  explicit LocalAttributionClient(Log& log) : log_(log) {}

  void setDebug(bool on) override;
  void initialize(const std::string& developerKey, const std::string& appId) override;
  void start() override;

  bool debug() const { return debug_; }
  bool initialized() const { return initialized_; }
  bool started() const { return started_; }
  const std::string& appId() const { return appId_; }

 private:
  Log& log_;
  // Kept only to say whether one was given; nothing reads it back out.
  bool hasKey_ = false;
  std::string appId_;
  bool debug_ = false;
  bool initialized_ = false;
  bool started_ = false;
};

}  // namespace eng
