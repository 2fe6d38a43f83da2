/*
 * Makes sure the data folder exists before a headless platform can be used.
 */
#include "engine/platform/HeadlessPlatform.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace eng {

HeadlessPlatform::HeadlessPlatform(std::string dataDir) : dataDir_(std::move(dataDir)) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  // Tests the folder itself, since one that already exists is fine.
  if (!std::filesystem::is_directory(dataDir_))
    throw std::runtime_error("cannot create data folder '" + dataDir_ + "': " + ec.message());
}

}  // namespace eng
