#pragma once
#include <string>

#include "engine/json/Json.h"

namespace eng {

// The outside analytics service: it takes named events with their parameters
// (an object whose keys keep the order they were added in, and whose values
// keep their JSON type) and sends what it holds when told to.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void reportEvent(const std::string& name, const Json& parameters) = 0;
  virtual void sendBuffer() = 0;
};

}  // namespace eng
