// Renders the sandbox in a real window under a virtual display and checks
// that the picture is a scene, not an empty or single-colour frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {
struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  const unsigned char* at(float fx, float fy) const {  // fractions from the top-left
    int x = std::clamp(static_cast<int>(fx * w), 0, w - 1), y = std::clamp(static_cast<int>(fy * h), 0, h - 1);
    return &px[static_cast<size_t>((y * w + x) * 4)];
  }
};
}  // namespace

TEST(Render, SandboxScreenshotShowsRoadBikeAndButton) {
  auto dir = std::filesystem::temp_directory_path() / "motomerge-tests" / "render";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string shot = (dir / "sandbox.png").string();
  // The GL driver and D-Bus keep a few allocations until exit, which the leak
  // checker of sanitizer builds would report; our own code's leaks are checked
  // by the headless tests, so leak checking is off for this one process.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " MOTOMERGE_BIN
                    " --frames 40 --fixed-dt 0.016667 --no-vsync --size 540x960 --data-dir " +
                    (dir / "data").string() + " --screenshot " + shot + " > " + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "out.txt").string();
  Png img;
  int n = 0;
  unsigned char* data = stbi_load(shot.c_str(), &img.w, &img.h, &n, 4);
  ASSERT_NE(data, nullptr);
  img.px.assign(data, data + static_cast<size_t>(img.w * img.h * 4));
  stbi_image_free(data);
  EXPECT_EQ(img.w, 540);
  EXPECT_EQ(img.h, 960);

  std::set<int> colours;
  for (int y = 0; y < img.h; y += 4)
    for (int x = 0; x < img.w; x += 4) {
      const unsigned char* p = &img.px[static_cast<size_t>((y * img.w + x) * 4)];
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GT(colours.size(), 200u) << "a lit, shaded scene has many colours";

  auto rgb = [&](float fx, float fy) {
    const unsigned char* p = img.at(fx, fy);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto sky = rgb(0.5f, 0.01f);
  EXPECT_GT(sky[2], sky[0] + 40) << "blue sky at the top";
  auto road = rgb(0.5f, 0.42f);
  EXPECT_LT(std::abs(road[0] - road[2]), 30) << "grey asphalt ahead";
  EXPECT_GT(road[0], 60);
  auto button = rgb(0.3f, 0.92f);
  EXPECT_GT(button[1], button[0] + 50) << "green button at the bottom";
  auto grass = rgb(0.03f, 0.36f);
  EXPECT_GT(grass[1], grass[2] + 40) << "grass at the side";
  // The bike stands out from the road around the middle of the screen.
  bool bike = false;
  for (float y = 0.5f; y < 0.8f && !bike; y += 0.01f) {
    auto c = rgb(0.5f, y);
    bike = c[0] > c[2] + 80;  // the red body or the yellow helmet
  }
  EXPECT_TRUE(bike);
}
