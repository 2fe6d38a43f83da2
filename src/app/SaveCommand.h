#pragma once
#include <string>

namespace eng {
class Log;
class Platform;
}  // namespace eng

namespace app {

// `motomerge save show|delete|reset`: prints, deletes or resets the save file
// in the platform's data folder with the first-start values of the assets.
int runSaveCommand(const std::string& action, const std::string& assetsDir, eng::Platform& platform, eng::Log& log);

}  // namespace app
