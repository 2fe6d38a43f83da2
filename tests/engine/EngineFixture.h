#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessPlatform.h"

// An empty folder of the running test's own, so tests can run in parallel,
// also beside another build's run of the same test on the same machine.
inline std::filesystem::path testTempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() / "motomerge-tests" /
             (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// A headless world driven by hand, a frame at a time with a fixed delta.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : platform(testTempDir().string()) {
    log.setStderr(false);
    log.setCapture(true);
    engine = std::make_unique<eng::Engine>(platform, log, 42);
  }
  // The folder carries the process id, so each run clears its own away.
  ~EngineTest() override {
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(platform.persistentDataPath(), ignored);
  }
  void frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  eng::Log log;
  eng::HeadlessPlatform platform;
  std::unique_ptr<eng::Engine> engine;
};
