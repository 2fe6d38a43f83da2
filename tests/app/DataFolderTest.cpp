// One game to a data folder, with the real binary: a second start on a folder
// in use is refused, naming the folder and the holder, and leaves the first
// game alone; once the first is killed the folder is free at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / "motomerge-tests" / ("DataFolder." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::vector<std::string> game(std::vector<std::string> extra) const {
    std::vector<std::string> args = {MOTOMERGE_BIN, "--headless", "--data-dir", (dir / "data").string(), "--assets",
                                     MOTOMERGE_ASSETS};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  std::string lockHolder() const {
    std::ifstream in(dir / "data" / "motomerge.lock");
    std::string pid;
    in >> pid;
    return pid;
  }
  fs::path dir;
};

TEST_F(DataFolder, ASecondGameIsRefusedAndAKilledGameLeavesTheFolderFree) {
  Child first(game({"--autoplay", "--autoplay-minutes", "600", "--seed", "1"}));
  ASSERT_TRUE(first.started());
  // Playing: its lock is taken and its save written.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((lockHolder() != std::to_string(first.pid()) || !fs::exists(dir / "data" / "myData.json")) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(lockHolder(), std::to_string(first.pid())) << first.transcript();

  for (const std::vector<std::string>& second : {game({"--frames", "5"}), game({"save", "reset"})}) {
    SCOPED_TRACE(second.back());
    Child c(second);
    const int status = c.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string said = c.transcript();
    EXPECT_NE(said.find((dir / "data").string()), std::string::npos) << said;
    EXPECT_NE(said.find("in use by another motomerge (process " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("SAVE"), std::string::npos) << "it read or wrote no save: " << said;
    EXPECT_TRUE(first.alive()) << "the first game plays on";
    EXPECT_EQ(lockHolder(), std::to_string(first.pid()));
  }
  EXPECT_TRUE(first.killNow()) << "the first game ran until killed";
  // The system let go of the lock with the process: the next start takes it at once.
  Child next(game({"--frames", "5"}));
  const int status = next.finish();
  ASSERT_TRUE(WIFEXITED(status)) << next.transcript();
  EXPECT_EQ(WEXITSTATUS(status), 0) << next.transcript();
}

}  // namespace
