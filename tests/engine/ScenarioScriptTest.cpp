/*
 * Checks the text language of scenario scripts from three sides: good lines, bad lines, and the
 * script files kept on disk. Text goes through parseScenario, which fills a vector of steps or
 * fails with an error, and scriptLine turns a step back into text for comparison. The name handed
 * to the parser returns as the prefix of its errors, hence the 's:' in the expected messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/ScenarioScript.h"

using namespace eng;

namespace {
// A failed EXPECT does not stop the caller: the steps are returned whatever happened, so check the
// size before indexing.
std::vector<ScriptStep> parsed(const std::string& text) {
  std::vector<ScriptStep> steps;
  std::string err;
  EXPECT_TRUE(parseScenario(text, "s", steps, &err)) << err;
  return steps;
}
}  // namespace

// Every command read back as a line gives the same line, its defaults spelled out.
TEST(ScenarioScript, EveryCommandReadsBackAsTheLineItCameFrom) {
  struct Case {
    const char* line;
    const char* back;
  };
  // Where the two strings differ, 'await' has gained its 30 seconds or 'drag' its 0.5, runs of
  // blanks have shrunk to one, or a trailing # comment is gone.
  for (Case c : {Case{"frames 12", "frames 12"}, Case{"wait 0.25", "wait 0.25"},
                 Case{"await raceButton", "await raceButton 30"}, Case{"await rewardButton 90", "await rewardButton 90"},
                 Case{"down 10 20.5", "down 10 20.5"}, Case{"move 1 2", "move 1 2"}, Case{"up 3 4", "up 3 4"},
                 Case{"tap 270 480", "tap 270 480"}, Case{"finger down 7 100 200", "finger down 7 100 200"},
                 Case{"finger move -2 5 6", "finger move -2 5 6"}, Case{"finger up 7", "finger up 7"},
                 Case{"finger cancel 9", "finger cancel 9"}, Case{"click  Close   Button ", "click Close Button"},
                 Case{"drag cell-0-1 cell-0-0", "drag cell-0-1 cell-0-0 0.5"},
                 Case{"drag a b 2", "drag a b 2"}, Case{"key space", "key space"},
                 Case{"screenshot out.png", "screenshot out.png"}, Case{"dump d.json # after", "dump d.json"},
                 Case{"quit", "quit"}}) {
    auto steps = parsed(c.line);
    ASSERT_EQ(steps.size(), 1u) << c.line;
    EXPECT_EQ(scriptLine(steps[0]), c.back);
    EXPECT_EQ(parsed(scriptLine(steps[0])).size(), 1u);
  }
}

TEST(ScenarioScript, ABadLineAnywhereRefusesTheWholeScriptWithItsLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Line numbers start at 1 and count blank and comment lines, so the lone 'await' is at s:3. 1e39
  // does not fit a float, nor 99999999999 a 32-bit int.
  for (Case c : {Case{"frames 2\nfly away\n", "s:2: unknown command 'fly'"},
                 Case{"tap 10\n", "s:1: usage: tap X Y"},
                 Case{"tap 1e39 5\n", "s:1: '1e39 5' is not a pixel position"},
                 Case{"frames -3\n", "s:1: '-3' is not a frame count"},
                 Case{"wait soon\n", "s:1: 'soon' is not a number of seconds"},
                 Case{"\n# only a comment\nawait\n", "s:3: usage: await NAME [SECONDS]"},
                 Case{"await a -1\n", "s:1: '-1' is not a number of seconds"},
                 Case{"drag a\n", "s:1: usage: drag NAME NAME [SECONDS]"},
                 Case{"finger wave 1\n", "s:1: unknown finger action 'wave'"},
                 Case{"finger up\n", "s:1: usage: finger down|move ID X Y, finger up|cancel ID"},
                 Case{"finger up 99999999999\n", "s:1: usage: finger down|move ID X Y, finger up|cancel ID"},
                 Case{"dump\n", "s:1: usage: dump FILE"}}) {
    std::vector<ScriptStep> steps;
    std::string err;
    EXPECT_FALSE(parseScenario(c.script, "s", steps, &err)) << c.script;
    EXPECT_EQ(err, c.error);
    // In the first case 'frames 2' is valid, yet it must not be left behind in the output.
    EXPECT_TRUE(steps.empty());
  }
}

// The scripts the project keeps, for the desktop and for the browser, are all in the one language.
TEST(ScenarioScript, EveryScriptInTheProjectReads) {
  namespace fs = std::filesystem;
  // Two parents up from tests/engine/ScenarioScriptTest.cpp is tests, which holds both folders
  // read below.
  const fs::path root = fs::path(__FILE__).parent_path().parent_path();
  int read = 0;
  for (const char* dir : {"scenarios", "web"}) {
    for (const auto& f : fs::directory_iterator(root / dir)) {
      if (f.path().extension() != ".txt") continue;
      std::ifstream in(f.path());
      std::stringstream text;
      text << in.rdbuf();
      std::vector<ScriptStep> steps;
      std::string err;
      EXPECT_TRUE(parseScenario(text.str(), f.path().filename().string(), steps, &err)) << err;
      EXPECT_FALSE(steps.empty()) << f.path();
      ++read;
    }
  }
  // Without a lower bound, folders holding no .txt files would pass with nothing read.
  EXPECT_GE(read, 5);
}
