// Plays a cold start in a real window under a virtual display and checks that
// the loader and the game scene after its fade are pictures of a scene, not
// empty or single-colour frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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
Png load(const std::string& path) {
  Png img;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 4);
  if (!data) return img;
  img.px.assign(data, data + static_cast<size_t>(img.w * img.h * 4));
  stbi_image_free(data);
  return img;
}

size_t colourCount(const Png& img) {
  std::set<int> colours;
  for (int y = 0; y < img.h; y += 4)
    for (int x = 0; x < img.w; x += 4) {
      const unsigned char* p = &img.px[static_cast<size_t>((y * img.w + x) * 4)];
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  return colours.size();
}

std::array<int, 3> rgb(const Png& img, float fx, float fy) {
  const unsigned char* p = img.at(fx, fy);
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST(Render, ColdStartShowsTheLoaderThenTheLobby) {
  auto dir = std::filesystem::temp_directory_path() / "motomerge-tests" / "render";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string loader = (dir / "loader.png").string(), lobby = (dir / "lobby.png").string();
  std::ofstream((dir / "script.txt").string()) << "frames 20\nscreenshot " << loader << "\nwait 2.3\nscreenshot "
                                               << lobby << "\n";
  // The GL driver and D-Bus keep a few allocations until exit, which the leak
  // checker of sanitizer builds would report; our own code's leaks are checked
  // by the headless tests, so leak checking is off for this one process.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " MOTOMERGE_BIN
                    " --fixed-dt 0.016667 --no-vsync --size 540x960 --data-dir " +
                    (dir / "data").string() + " --script " + (dir / "script.txt").string() + " > " +
                    (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "out.txt").string();

  Png first = load(loader);
  ASSERT_EQ(first.w, 540);
  ASSERT_EQ(first.h, 960);
  EXPECT_GT(colourCount(first), 150u) << "the loader is a lit scene, not a flat card";
  bool gold = false;  // the title's gold letters in the upper half
  for (float y = 0.1f; y < 0.45f && !gold; y += 0.01f)
    for (float x = 0.2f; x < 0.8f && !gold; x += 0.02f) {
      auto c = rgb(first, x, y);
      gold = c[0] > 200 && c[1] > 140 && c[2] < 90;
    }
  EXPECT_TRUE(gold) << "the game's title on the loader";

  Png img = load(lobby);
  ASSERT_EQ(img.w, 540);
  ASSERT_EQ(img.h, 960);
  EXPECT_GT(colourCount(img), 200u) << "a lit, shaded scene has many colours";
  auto sky = rgb(img, 0.5f, 0.01f);
  EXPECT_GT(sky[2], sky[0] + 40) << "blue sky at the top: the fade from black is over";
  auto road = rgb(img, 0.22f, 0.48f);  // beside the bike: the garage desk hangs below it
  EXPECT_LT(std::abs(road[0] - road[2]), 30) << "grey asphalt ahead";
  EXPECT_GT(road[0], 60);
  // A first start has money for an income upgrade; the race button waits for
  // the fitted parts that open the races.
  auto income = rgb(img, 0.17f, 0.88f);  // the face left of the icon
  EXPECT_GT(income[2], income[0] + 50) << "the blue income button at the bottom left";
  auto grass = rgb(img, 0.03f, 0.36f);
  EXPECT_GT(grass[1], grass[2] + 40) << "grass at the side";
  // The hero's bike stands out from the road in the upper half.
  bool bike = false;
  for (float y = 0.25f; y < 0.55f && !bike; y += 0.01f) {
    auto c = rgb(img, 0.5f, y);
    bike = c[0] > c[2] + 80;  // the red body or the yellow helmet
  }
  EXPECT_TRUE(bike);
}
