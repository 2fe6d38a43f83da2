// Headless smoke run of the engine until the window build exists: builds a
// small scene, runs it for a few seconds of game time and reports.
#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessPlatform.h"

int main() {
  eng::Log log;
  eng::HeadlessPlatform platform((std::filesystem::temp_directory_path() / "motomerge-smoke").string());
  eng::Engine engine(platform, log, 1);
  engine.createObject("bike");
  for (int i = 0; i < 180; ++i) engine.frame(1.f / 60.f);
  std::printf("motomerge: no window yet; ran %llu headless frames (%.2f s of game time)\n",
              static_cast<unsigned long long>(engine.time().frameCount()), engine.time().time());
  return 0;
}
