/*
 * Stands in for the attribution service with flags and log lines; start is ignored until
 * initialize has run.
 */
#include "engine/platform/LocalAttributionClient.h"

#include "engine/log/Log.h"

namespace eng {

void LocalAttributionClient::setDebug(bool on) {
  debug_ = on;
  log_.info(std::string("Attribution: debug mode ") + (on ? "on" : "off"));
}

void LocalAttributionClient::initialize(const std::string& developerKey, const std::string& appId) {
  hasKey_ = !developerKey.empty();
  appId_ = appId;
  initialized_ = true;
  log_.info("Attribution: initialised for app id '" + appId + "'");
  // A missing key only warns: initialized_ is already set, so start still goes ahead.
  if (!hasKey_) log_.warning("ATTRIBUTION HAS NO DEVELOPER KEY: installs are not attributed");
}

void LocalAttributionClient::start() {
  if (!initialized_) {
    log_.warning("Attribution: start before initialisation ignored");
    return;
  }
  // Initialising again does not clear started_, so a later start still ends here.
  if (started_) {
    log_.warning("Attribution: already started");
    return;
  }
  started_ = true;
  log_.info("Attribution: started");
}

}  // namespace eng
