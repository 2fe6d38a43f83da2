#pragma once
#include <string>

namespace eng {
class Log;
class Platform;
}  // namespace eng

namespace app {

// `motomerge save show|delete|reset|soak N`: prints, deletes, resets or
// repeatedly saves the save file in the platform's data folder with the
// first-start values of the assets, after the same settings check as a start.
// `soak` is a developer tool for crash tests: it prints "opened money=M" once
// the file is read (and repaired or restored), then adds 1 to the money and
// saves, N times, printing "saved money=M" after each save is durable.
int runSaveCommand(const std::string& action, int count, const std::string& assetsDir, eng::Platform& platform,
                   eng::Log& log);

}  // namespace app
