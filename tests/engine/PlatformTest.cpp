#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/json/Json.h"

using namespace eng;

class PlatformTest : public EngineTest {
 protected:
  std::string file(const char* name) { return platform.persistentDataPath() + "/" + name; }
};

TEST_F(PlatformTest, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
  std::string p = file("myData.json");
  EXPECT_FALSE(platform.fileExists(p));
  EXPECT_FALSE(platform.readFile(p).has_value());
  ASSERT_TRUE(platform.writeFile(p, "first"));
  ASSERT_TRUE(platform.writeFile(p, "second, longer"));
  EXPECT_EQ(platform.readFile(p).value(), "second, longer");
  EXPECT_FALSE(platform.fileExists(p + ".tmp"));
  ASSERT_TRUE(platform.writeFile(p, "x"));
  EXPECT_EQ(platform.readFile(p).value(), "x");  // no tail of the older, longer content
  EXPECT_TRUE(platform.deleteFile(p));
  EXPECT_FALSE(platform.deleteFile(p));
  EXPECT_FALSE(platform.writeFile(file("no-such-dir/f.json"), "x"));
}

TEST_F(PlatformTest, HeadlessPlatformRecordsWhatItWasAskedFor) {
  platform.openUrl("https://example.invalid/privacy");
  platform.hapticLight();
  EXPECT_EQ(platform.openedUrls().size(), 1u);
  EXPECT_EQ(platform.hapticCount(), 1);
  EXPECT_FALSE(platform.networkReachable());
  EXPECT_EQ(platform.platformName(), "headless");
  EXPECT_TRUE(std::filesystem::is_directory(platform.persistentDataPath()));
}

TEST_F(PlatformTest, LogLinesGoToTheCaptureAndTheFile) {
  std::string lf = file("run.log");
  ASSERT_TRUE(log.openFile(lf));
  log.info("MERGE DETAILS");
  log.warning("SAVE FILE NOT FOUND!");
  log.error("boom");
  log.closeFile();
  EXPECT_TRUE(log.contains("SAVE FILE NOT FOUND!", Log::Level::Warning));
  EXPECT_FALSE(log.contains("MERGE DETAILS", Log::Level::Error));
  std::ifstream in(lf);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("[warning] SAVE FILE NOT FOUND!"), std::string::npos);
  EXPECT_NE(all.find("[info] MERGE DETAILS"), std::string::npos);
  EXPECT_FALSE(log.openFile(file("missing/dir/x.log")));
}

namespace {
struct Cell {
  int32_t x = 0;
  int32_t y = 0;
  template <class V>
  void fields(V& v) {
    v("x", x);
    v("y", y);
  }
};
struct Record {
  int32_t money = 0;
  float speed = 0.f;
  bool tutorial = false;
  std::string name;
  std::vector<Cell> cells;
  Vec3 tint{0.f};
  template <class V>
  void fields(V& v) {
    v("money", money);
    v("speed", speed);
    v("tutorial", tutorial);
    v("name", name);
    v("cells", cells);
    v("tint", tint);
  }
};
}  // namespace

TEST(Json, RecordsRoundTripInDeclarationOrder) {
  Record r{120, 2.5f, true, "hero", {{1, 2}, {3, 4}}, {1.f, 0.5f, 0.f}};
  std::string text = dumpCompact(toJson(r));
  EXPECT_EQ(text,
            R"({"money":120,"speed":2.5,"tutorial":true,"name":"hero","cells":[{"x":1,"y":2},{"x":3,"y":4}],)"
            R"("tint":{"x":1.0,"y":0.5,"z":0.0}})");
  auto j = parseJson(text);
  ASSERT_TRUE(j);
  Record back;
  std::vector<JsonIssue> issues;
  ASSERT_TRUE(fromJson(*j, back, issues));
  EXPECT_TRUE(issues.empty());
  EXPECT_EQ(dumpCompact(toJson(back)), text);
}

TEST(Json, StrictReadingNamesEveryProblem) {
  struct Case {
    const char* text;
    JsonIssue::Kind kind;
    const char* path;
  };
  const char* rest = R"(,"speed":1,"tutorial":false,"name":"a","cells":[],"tint":{"x":0,"y":0,"z":0}})";
  for (Case c : {Case{"{\"money\":3.9", JsonIssue::Kind::WrongType, "money"},
                 Case{"{\"money\":4294967291", JsonIssue::Kind::OutOfRange, "money"},
                 Case{"{\"money\":\"5\"", JsonIssue::Kind::WrongType, "money"},
                 Case{"{\"money\":1,\"bonus\":2", JsonIssue::Kind::Extra, "bonus"},
                 Case{"{\"money\":true", JsonIssue::Kind::WrongType, "money"}}) {
    auto j = parseJson(std::string(c.text) + rest);
    ASSERT_TRUE(j) << c.text;
    Record r;
    r.money = 77;
    std::vector<JsonIssue> issues;
    bool ok = fromJson(*j, r, issues);
    ASSERT_EQ(issues.size(), 1u) << c.text;
    EXPECT_EQ(issues[0].kind, c.kind) << c.text;
    EXPECT_EQ(issues[0].path, c.path) << c.text;
    EXPECT_EQ(ok, c.kind == JsonIssue::Kind::Extra) << c.text;
    if (c.kind != JsonIssue::Kind::Extra) {
      EXPECT_EQ(r.money, 77) << "a bad value must not be half-applied";
    }
  }
  auto j = parseJson(R"({"money":-5,"cells":[{"x":1},{"x":"2","y":0}]})");
  Record r;
  std::vector<JsonIssue> issues;
  EXPECT_FALSE(fromJson(*j, r, issues));
  EXPECT_EQ(r.money, -5);
  std::vector<std::string> paths;
  for (auto& i : issues) paths.push_back(i.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"speed", "tutorial", "name", "cells[0].y", "cells[1].x", "tint"}));
}

TEST(Json, ParserRefusesGarbageAndAbsurdNesting) {
  std::string err;
  EXPECT_FALSE(parseJson("{\"money\":", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(parseJson(std::string(100000, '['), &err));
  EXPECT_NE(err.find("nesting"), std::string::npos);
  EXPECT_TRUE(parseJson(std::string(30, '[') + std::string(30, ']')));
}
