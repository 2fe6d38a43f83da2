#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessPlatform.h"

// A headless world driven by hand, a frame at a time with a fixed delta.
class EngineTest : public ::testing::Test {
 protected:
  static std::string tempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / "motomerge-tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    return dir.string();
  }
  EngineTest() : platform(tempDir()) {
    log.setStderr(false);
    log.setCapture(true);
    engine = std::make_unique<eng::Engine>(platform, log, 42);
  }
  void frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  eng::Log log;
  eng::HeadlessPlatform platform;
  std::unique_ptr<eng::Engine> engine;
};
