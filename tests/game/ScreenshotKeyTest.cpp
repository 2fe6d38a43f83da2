/*
 * Checks the path from a key press to a saved screenshot. The key component calls its listeners,
 * the saver bound to it asks the engine's screen capture for a picture, and the capturer set by
 * the test receives the file path. A request waits until serve() is called, so each test presses
 * first, then serves, then looks at paths, files and log.
 */
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/input/Input.h"
#include "game/core/screenshotKey.h"

using namespace eng;

class ScreenshotKeyTest : public EngineTest {
 protected:
  // Initialised in order of declaration, so the object exists before the two components are added
  // to it. The saver is not bound to the key here; tests that need it add the listener themselves.
  GameObject& tools = engine->createObject("screenshotKey");
  screenshotSaver& saver = tools.addComponent<screenshotSaver>();
  screenshotKey& key = tools.addComponent<screenshotKey>();
  // Gives the press and the release a frame each, so a second call counts as a new press.
  void press(const std::string& name) {
    engine->input().keyDown(name);
    frames(1);
    engine->input().keyUp(name);
    frames(1);
  }
};

TEST_F(ScreenshotKeyTest, TheKeyCallsItsListenersOncePerPress) {
  int calls = 0;
  key.OnPressed.add(CallbackList<>::Listener::fromFunction([&] { ++calls; }));
  press("f11");
  EXPECT_EQ(calls, 0);
  press("f12");
  EXPECT_EQ(calls, 1);
  press("f12");
  EXPECT_EQ(calls, 2);
}

TEST_F(ScreenshotKeyTest, TheSaverWritesATimestampedPngInTheDataFolderAndLogsIt) {
  std::string captured;
  // Only notes the path and reports success, so no window is needed and no file is written.
  engine->screenCapture().setCapturer([&](const std::string& path, std::string*) {
    captured = path;
    return true;
  });
  key.OnPressed.add(CallbackList<>::Listener::bind(&saver, &screenshotSaver::TakeScreenshot));
  press("f12");
  EXPECT_TRUE(captured.empty()) << "the window is read once the frame is drawn";
  engine->screenCapture().serve();
  std::filesystem::path p(captured);
  EXPECT_EQ(p.parent_path().string(), platform.persistentDataPath());
  EXPECT_TRUE(std::regex_match(p.filename().string(), std::regex(R"(screenshot-\d{8}-\d{6}\.png)")))
      << p.filename();
  EXPECT_EQ(saver.lastPath(), captured);
  EXPECT_TRUE(log.contains("Screenshot saved: " + captured));
}

// Two presses within a second, and a file already there by the first name:
// every capture gets a name of its own and nothing is overwritten.
TEST_F(ScreenshotKeyTest, CapturesWithinTheSameSecondNeverOverwriteEachOther) {
  std::vector<std::string> written;
  engine->screenCapture().setCapturer([&](const std::string& path, std::string*) {
    written.push_back(path);
    return platform.writeFile(path, "png " + std::to_string(written.size()));
  });
  key.OnPressed.add(CallbackList<>::Listener::bind(&saver, &screenshotSaver::TakeScreenshot));
  // Occupies the name a capture in this second would take, so the saver has to choose another.
  const std::string first = platform.persistentDataPath() + "/screenshot-" + platform.fileTimestamp() + ".png";
  ASSERT_TRUE(platform.writeFile(first, "kept"));
  press("f12");
  // The first capture is not on disk yet, so looking for existing files cannot tell the two apart:
  // names already waiting must count as taken too.
  press("f12");  // both wait for the same drawn frame
  engine->screenCapture().serve();
  press("f12");
  engine->screenCapture().serve();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), 3u) << "three names";
  for (const std::string& w : written) EXPECT_NE(w, first);
  EXPECT_EQ(platform.readFile(first).value_or(""), "kept");
}

TEST_F(ScreenshotKeyTest, AFailedCaptureWarnsAndKeepsNoPath) {
  // No capturer is set, so the request fails at once, without serve(), and lastPath() stays empty.
  saver.TakeScreenshot();  // headless: no window to read
  EXPECT_TRUE(saver.lastPath().empty());
  EXPECT_TRUE(log.contains("SCREENSHOT NOT SAVED"));
}
