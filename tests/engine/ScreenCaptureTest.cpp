/*
 * Pins down when a capture request is answered: at once if no capturer is set, otherwise when
 * serve() hands the waiting paths to the capturer. The capturers are lambdas that write no image,
 * so the tests judge by the recorded answers, the capture count and pending().
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/ScreenCapture.h"

using namespace eng;

// What a capture request answered: ok and the path or the reason.
struct Answer {
  bool ok;
  std::string what;
};

TEST(ScreenCapture, WithoutAWindowARequestFailsAtOnceAndSaysWhy) {
  ScreenCapture cap;
  std::vector<Answer> answers;
  cap.request("/tmp/x.png", [&](bool ok, const std::string& w) { answers.push_back({ok, w}); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok);
  EXPECT_NE(answers[0].what.find("headless"), std::string::npos);
  EXPECT_EQ(cap.pending(), 0u);
}

TEST(ScreenCapture, RequestsWaitForTheDrawnFrameAndReportEachResult) {
  ScreenCapture cap;
  std::vector<std::string> written;
  cap.setCapturer([&](const std::string& path, std::string* error) {
    if (path.find("full") != std::string::npos) {
      *error = "cannot write '" + path + "'";
      return false;
    }
    written.push_back(path);
    return true;
  });
  std::vector<Answer> answers;
  auto record = [&](bool ok, const std::string& w) { answers.push_back({ok, w}); };
  cap.request("a.png", record);
  cap.request("disk-full.png", record);
  EXPECT_TRUE(answers.empty()) << "nothing is captured before the frame is drawn";
  cap.serve();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].what, "a.png");
  EXPECT_FALSE(answers[1].ok);
  EXPECT_EQ(answers[1].what, "cannot write 'disk-full.png'");
  EXPECT_EQ(written, std::vector<std::string>{"a.png"});
}

TEST(ScreenCapture, ARequestMadeWhileServingWaitsForTheNextFrame) {
  ScreenCapture cap;
  int captures = 0;
  // The pre-increment makes the result at least 1, so this capturer counts its calls and succeeds
  // each time.
  cap.setCapturer([&](const std::string&, std::string*) { return ++captures > 0; });
  bool second = false;
  // The first answer queues another request from inside serve(); it must stay pending, not join
  // the round being served, or a callback that asks again could keep one serve() running.
  cap.request("first.png", [&](bool, const std::string&) {
    cap.request("second.png", [&](bool ok, const std::string&) { second = ok; });
  });
  cap.serve();
  EXPECT_EQ(captures, 1);
  EXPECT_FALSE(second);
  EXPECT_EQ(cap.pending(), 1u);
  cap.serve();
  EXPECT_EQ(captures, 2);
  EXPECT_TRUE(second);
}
