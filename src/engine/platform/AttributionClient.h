#pragma once
#include <string>

namespace eng {

// The outside install-attribution service.
class AttributionClient {
 public:
  virtual ~AttributionClient() = default;
  virtual void setDebug(bool on) = 0;
  // The developer key is a secret of the studio: implementations never log it.
  virtual void initialize(const std::string& developerKey, const std::string& appId) = 0;
  virtual void start() = 0;
};

}  // namespace eng
