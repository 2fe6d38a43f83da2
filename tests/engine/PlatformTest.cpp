/*
 * Runs the platform's file operations on real paths and checks what is left on disk: contents, the
 * kind of each path, leftover temporaries and error text. Failure cases also check that the files
 * already there survive. Haptics, logging, JSON records and the folder lock are covered as well.
 * The JSON and lock tests do without the platform fixture, and the lock test makes and removes its
 * own folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "HostileFiles.h"
#include "engine/json/Json.h"
#include "engine/platform/FolderLock.h"

using namespace eng;

class PlatformTest : public EngineTest {
 protected:
  // Only joins text under the data folder and creates nothing, so each test decides what stands at
  // the path.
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
  // Nothing is left to delete, and that counts as failure rather than success.
  EXPECT_FALSE(platform.deleteFile(p));
  // Missing parent folders are not created on the way.
  EXPECT_FALSE(platform.writeFile(file("no-such-dir/f.json"), "x"));
}

TEST_F(PlatformTest, ReadsOnlyRegularFilesOfASaneSize) {
  for (const HostileEntry& h : hostileEntries()) {
    std::string p = file(h.slug);
    h.make(p);
    // Confirms the setup first; without the intended kind of entry in place, the checks below
    // would prove nothing.
    ASSERT_EQ(platform.pathKind(p), h.kind) << h.name;
    FileRead r = platform.readRegularFile(p, 1000);  // a FIFO must not block, /dev/zero must not be read
    EXPECT_EQ(r.status, FileRead::Status::NotRegular) << h.name;
    EXPECT_NE(r.error.find(describe(h.kind)), std::string::npos) << h.name << ": " << r.error;
    EXPECT_FALSE(platform.readFile(p).has_value()) << h.name;
    // Something does stand at the path, yet fileExists answers false: it counts regular files
    // only.
    EXPECT_FALSE(platform.fileExists(p)) << h.name;
  }
  std::string big = file("big.json");
  ASSERT_TRUE(platform.writeFile(big, std::string(1001, 'x')));
  // The limit is inclusive: 1001 bytes are refused at 1000 and read whole at 1001.
  EXPECT_EQ(platform.readRegularFile(big, 1000).status, FileRead::Status::TooLarge);
  EXPECT_EQ(platform.readRegularFile(big, 1001).text.size(), 1001u);
  // An absent file has its own status, so a caller can tell it from one that is present but
  // unreadable.
  EXPECT_EQ(platform.readRegularFile(file("none.json"), 1000).status, FileRead::Status::Missing);
}

TEST_F(PlatformTest, WritesNeverReplaceAFolderADeviceOrAFifoAndNeverFollowALink) {
  for (const HostileEntry& h : hostileEntries()) {
    std::string p = file(h.slug);
    h.make(p);
    bool wrote = platform.writeFile(p, "new");
    if (h.kind == PathKind::Symlink) {
      // The link itself is replaced; what it pointed at is not touched.
      EXPECT_TRUE(wrote) << h.name;
      EXPECT_EQ(platform.readFile(p).value_or(""), "new") << h.name;
    } else {
      EXPECT_FALSE(wrote) << h.name;
      EXPECT_EQ(platform.pathKind(p), h.kind) << h.name;
      EXPECT_NE(platform.lastError().find(describe(h.kind)), std::string::npos) << platform.lastError();
    }
    // Holds for refused and successful writes alike.
    EXPECT_EQ(platform.pathKind(p + ".tmp"), PathKind::Missing) << h.name;
  }
  std::string err;
  // On Linux this device can be opened but fails writes with ENOSPC, so the error only shows up
  // once data is written out, after a successful open.
  EXPECT_FALSE(writeOutputFile("/dev/full", "dump", &err));
  EXPECT_NE(err.find("'/dev/full'"), std::string::npos) << err;
  EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
  EXPECT_EQ(platform.pathKind("/dev/full"), PathKind::Special) << "the device must survive";
  // A device is a valid target here, whereas writeFile above has to refuse one.
  EXPECT_TRUE(writeOutputFile("/dev/null", "dump", &err)) << err;
  EXPECT_FALSE(writeOutputFile(platform.persistentDataPath(), "dump", &err));
  EXPECT_NE(err.find("directory"), std::string::npos) << err;
  ASSERT_TRUE(writeOutputFile(file("dump.json"), "dump", &err)) << err;
  EXPECT_EQ(platform.readFile(file("dump.json")).value_or(""), "dump");
}

namespace {
// Sees what the backup name holds at the moment the second name is made, and
// can play storage without hard links.
class WatchedPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::string watched;
  // Gets one entry per hardLink call, so its size also tells how many times a link was attempted.
  std::vector<PathKind> seenAtLink;
  bool linksWork = true;

 protected:
  // Records the backup's state before trying the link, so the entry shows the moment just before
  // the second name appears. With linksWork off it fails without touching the disk, which pushes
  // the caller onto its copying path.
  bool hardLink(const std::string& from, const std::string& to) override {
    seenAtLink.push_back(pathKind(watched));
    return linksWork && HeadlessPlatform::hardLink(from, to);
  }
};

// Uses lstat, so a symbolic link would report its own inode and not its target's. 0 stands for a
// path that cannot be examined.
ino_t inodeOf(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}
}  // namespace

TEST_F(PlatformTest, TheBackupIsReplacedByARenameAndNeverGoesMissing) {
  for (bool links : {true, false}) {
    // Each round gets its own folder, so the second one also starts with neither a main file nor a
    // backup.
    WatchedPlatform p(file(links ? "links" : "copies"));
    std::string main = p.persistentDataPath() + "/myData.json", bak = main + ".bak";
    p.watched = bak;
    p.linksWork = links;
    ASSERT_TRUE(p.writeFileKeepingBackup(main, "one", bak));
    EXPECT_EQ(p.pathKind(bak), PathKind::Missing) << "nothing to keep yet";
    ASSERT_TRUE(p.writeFileKeepingBackup(main, "two", bak));
    // Taken while the main file still holds "two", the content that the next write must turn into
    // the backup.
    ino_t old = inodeOf(main);
    ASSERT_TRUE(p.writeFileKeepingBackup(main, "three", bak));
    EXPECT_EQ(p.readFile(main).value_or(""), "three");
    EXPECT_EQ(p.readFile(bak).value_or(""), "two");
    // A copy is a new file with its own inode, so identity can only be expected when links work.
    if (links) {
      EXPECT_EQ(inodeOf(bak), old) << "the old file itself becomes the backup";
    }
    // Three writes but two attempts: the first write had no old file to keep. The first attempt
    // saw no backup yet; the last one must have seen the one holding "one".
    ASSERT_EQ(p.seenAtLink.size(), 2u);
    EXPECT_EQ(p.seenAtLink.back(), PathKind::Regular) << "the backup must still be there while its successor is made";
    EXPECT_EQ(p.pathKind(bak + ".tmp"), PathKind::Missing);
  }
}

TEST_F(PlatformTest, ANonRegularFileIsNeitherLinkedNorCopiedIntoTheBackup) {
  for (const HostileEntry& h : hostileEntries()) {
    std::string main = file(h.slug), bak = main + ".bak";
    // A sound backup is planted first, so that a refused write which still touched it would show.
    ASSERT_TRUE(platform.writeFile(bak, "good backup"));
    h.make(main);
    // This also refuses a symbolic link, which a plain writeFile would replace: here the old entry
    // would have to be kept, and only a regular file may become a backup.
    EXPECT_FALSE(platform.writeFileKeepingBackup(main, "new", bak)) << h.name;
    EXPECT_EQ(platform.readFile(bak).value_or(""), "good backup") << h.name;
    EXPECT_EQ(platform.pathKind(main), h.kind) << h.name;
    EXPECT_FALSE(platform.writeFileKeepingOld(main, "new", main + ".old")) << h.name;
    // The refusal has to come before the second name is made, or an odd entry would be left behind
    // under it.
    EXPECT_EQ(platform.pathKind(main + ".old"), PathKind::Missing) << h.name;
  }
}

TEST_F(PlatformTest, KeepingTheOldFileAndMovingAsideNeverReplaceAnything) {
  std::string main = file("myData.json"), old = file("old"), taken = file("taken");
  ASSERT_TRUE(platform.writeFile(main, "bad"));
  ASSERT_TRUE(platform.writeFile(taken, "older"));
  // The name for the old file is already taken, so the whole write is refused: going on would lose
  // either "older" or "bad".
  EXPECT_FALSE(platform.writeFileKeepingOld(main, "good", taken));
  EXPECT_EQ(platform.readFile(main).value_or(""), "bad");
  EXPECT_EQ(platform.readFile(taken).value_or(""), "older");
  ASSERT_TRUE(platform.writeFileKeepingOld(main, "good", old));
  EXPECT_EQ(platform.readFile(main).value_or(""), "good");
  EXPECT_EQ(platform.readFile(old).value_or(""), "bad");
  EXPECT_FALSE(platform.moveAside(main, taken));
  EXPECT_EQ(platform.readFile(taken).value_or(""), "older");
  EXPECT_EQ(platform.readFile(main).value_or(""), "good");
  std::string dir = file("folder");
  std::filesystem::create_directory(dir);
  // Moving aside works on a folder too, as it needs no contents to be read.
  ASSERT_TRUE(platform.moveAside(dir, file("folder-aside")));
  EXPECT_EQ(platform.pathKind(file("folder-aside")), PathKind::Directory);
}

TEST_F(PlatformTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  SmallTmpfs disk(file("tmpfs"));
  // Mounting usually needs privileges the test run may lack, so the test is skipped rather than
  // failed.
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
  HeadlessPlatform p(file("tmpfs"));
  std::string main = p.persistentDataPath() + "/myData.json";
  // Two writes set up distinct contents, "two" in the main file and "one" in the backup, so the
  // checks below can tell which file a failed write disturbed.
  ASSERT_TRUE(p.writeFileKeepingBackup(main, "one", main + ".bak"));
  ASSERT_TRUE(p.writeFileKeepingBackup(main, "two", main + ".bak"));
  disk.fill();
  // Large enough to need new blocks, which the filled disk cannot give.
  const std::string big(16384, 'x');
  EXPECT_FALSE(p.writeFile(main, big));
  EXPECT_NE(p.lastError().find(std::strerror(ENOSPC)), std::string::npos) << p.lastError();
  EXPECT_FALSE(p.writeFileKeepingBackup(main, big, main + ".bak"));
  EXPECT_FALSE(p.writeFileKeepingOld(main, big, main + ".old"));
  // All three ways of writing have failed by now, and neither file may have changed.
  EXPECT_EQ(p.readFile(main).value_or(""), "two");
  EXPECT_EQ(p.readFile(main + ".bak").value_or(""), "one");
  // A leftover partial temporary would go on using up space on a disk that is already full.
  EXPECT_EQ(p.pathKind(main + ".tmp"), PathKind::Missing);
  EXPECT_EQ(p.pathKind(main + ".old"), PathKind::Missing);
  disk.release();
  // The same write succeeds once there is room, so the earlier failures left nothing behind that
  // blocks it.
  EXPECT_TRUE(p.writeFile(main, big)) << p.lastError();
}

TEST_F(PlatformTest, HapticsPlayOnlyWhileSwitchedOn) {
  EXPECT_TRUE(platform.hapticsEnabled());
  platform.hapticLight();
  platform.setHapticsEnabled(false);
  platform.hapticLight();
  platform.hapticLight();
  // Three requests so far: one while switched on, two while off. Muted ones are counted apart, not
  // dropped.
  EXPECT_EQ(platform.hapticCount(), 1);
  EXPECT_EQ(platform.mutedHapticCount(), 2);
  platform.setHapticsEnabled(true);
  platform.hapticLight();
  // Switching back on does not replay the two muted requests; only the new one is added.
  EXPECT_EQ(platform.hapticCount(), 2);
  EXPECT_EQ(platform.mutedHapticCount(), 2);
}

TEST_F(PlatformTest, HeadlessPlatformRecordsWhatItWasAskedFor) {
  platform.openUrl("https://example.invalid/privacy");
  platform.hapticLight();
  EXPECT_EQ(platform.openedUrls().size(), 1u);
  EXPECT_EQ(platform.hapticCount(), 1);
  EXPECT_FALSE(platform.networkReachable());
  EXPECT_EQ(platform.platformName(), "headless");
  // The folder is there without the test having made it, so callers can write into it straight
  // away.
  EXPECT_TRUE(std::filesystem::is_directory(platform.persistentDataPath()));
}

TEST_F(PlatformTest, LogLinesGoToTheCaptureAndTheFile) {
  std::string lf = file("run.log");
  ASSERT_TRUE(log.openFile(lf));
  log.info("MERGE DETAILS");
  log.warning("SAVE FILE NOT FOUND!");
  log.error("boom");
  // Closed before reading, so that buffered lines have reached the file.
  log.closeFile();
  EXPECT_TRUE(log.contains("SAVE FILE NOT FOUND!", Log::Level::Warning));
  // The text was logged, but as info: a match needs both the text and the level.
  EXPECT_FALSE(log.contains("MERGE DETAILS", Log::Level::Error));
  std::ifstream in(lf);
  // The empty braces make a default iterator, which marks the end of the stream, so the whole file
  // is read.
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("[warning] SAVE FILE NOT FOUND!"), std::string::npos);
  EXPECT_NE(all.find("[info] MERGE DETAILS"), std::string::npos);
  EXPECT_FALSE(log.openFile(file("missing/dir/x.log")));
}

namespace {
// The one fields template serves both directions: the visitor gets each key with a reference to
// its member, to write it out or to fill it in.
struct Cell {
  int32_t x = 0;
  int32_t y = 0;
  template <class V>
  void fields(V& v) {
    v("x", x);
    v("y", y);
  }
};
// Two orders matter here. The calls in fields set the order of keys in the text and of reported
// issues, while the member order must match the positional initialiser in the round-trip test.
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
  // The text is compared exactly, so key order counts, and whole floats keep their decimal point,
  // as in 1.0.
  EXPECT_EQ(text,
            R"({"money":120,"speed":2.5,"tutorial":true,"name":"hero","cells":[{"x":1,"y":2},{"x":3,"y":4}],)"
            R"("tint":{"x":1.0,"y":0.5,"z":0.0}})");
  auto j = parseJson(text);
  ASSERT_TRUE(j);
  Record back;
  std::vector<JsonIssue> issues;
  ASSERT_TRUE(fromJson(*j, back, issues));
  EXPECT_TRUE(issues.empty());
  // The records have no equality operator, so writing the copy out again stands in for comparing
  // them.
  EXPECT_EQ(dumpCompact(toJson(back)), text);
}

TEST(Json, StrictReadingNamesEveryProblem) {
  struct Case {
    const char* text;
    JsonIssue::Kind kind;
    const char* path;
  };
  // Completes each case below: a case opens the object and sets money, and this adds the remaining
  // keys and the closing brace. Money or the extra key is then the only possible problem.
  const char* rest = R"(,"speed":1,"tutorial":false,"name":"a","cells":[],"tint":{"x":0,"y":0,"z":0}})";
  // Nothing is converted quietly: 3.9 is not cut to 3, "5" is not parsed and true is not 1.
  // 4294967291 is 2^32 - 5 and would wrap to -5 in 32 bits, so it must be reported as out of
  // range.
  for (Case c : {Case{"{\"money\":3.9", JsonIssue::Kind::WrongType, "money"},
                 Case{"{\"money\":4294967291", JsonIssue::Kind::OutOfRange, "money"},
                 Case{"{\"money\":\"5\"", JsonIssue::Kind::WrongType, "money"},
                 Case{"{\"money\":1,\"bonus\":2", JsonIssue::Kind::Extra, "bonus"},
                 Case{"{\"money\":true", JsonIssue::Kind::WrongType, "money"}}) {
    auto j = parseJson(std::string(c.text) + rest);
    ASSERT_TRUE(j) << c.text;
    Record r;
    // A marker unlike the default 0 and the values in the texts, so any write to the field shows.
    r.money = 77;
    std::vector<JsonIssue> issues;
    bool ok = fromJson(*j, r, issues);
    ASSERT_EQ(issues.size(), 1u) << c.text;
    EXPECT_EQ(issues[0].kind, c.kind) << c.text;
    EXPECT_EQ(issues[0].path, c.path) << c.text;
    // An unknown key is reported, yet the read still succeeds; the other kinds make it fail.
    EXPECT_EQ(ok, c.kind == JsonIssue::Kind::Extra) << c.text;
    if (c.kind != JsonIssue::Kind::Extra) {
      EXPECT_EQ(r.money, 77) << "a bad value must not be half-applied";
    }
  }
  auto j = parseJson(R"({"money":-5,"cells":[{"x":1},{"x":"2","y":0}]})");
  Record r;
  std::vector<JsonIssue> issues;
  EXPECT_FALSE(fromJson(*j, r, issues));
  // Good values are applied even when the read as a whole fails, so on false the record may be
  // partly filled.
  EXPECT_EQ(r.money, -5);
  std::vector<std::string> paths;
  for (auto& i : issues) paths.push_back(i.path);
  // Reading goes on after a problem and reports in the order of fields. Missing keys and wrong
  // types both appear, list items carry their index, and the absent tint is named once instead of
  // per component.
  EXPECT_EQ(paths, (std::vector<std::string>{"speed", "tutorial", "name", "cells[0].y", "cells[1].x", "tint"}));
}

TEST(Json, ParserRefusesGarbageAndAbsurdNesting) {
  std::string err;
  EXPECT_FALSE(parseJson("{\"money\":", &err));
  EXPECT_FALSE(err.empty());
  // A parser that recurses without a limit could run out of stack here; the depth has to be
  // refused with an error instead.
  EXPECT_FALSE(parseJson(std::string(100000, '['), &err));
  EXPECT_NE(err.find("nesting"), std::string::npos);
  EXPECT_TRUE(parseJson(std::string(30, '[') + std::string(30, ']')));
  // The limit is inclusive: 16 levels pass at 16 and 17 do not.
  EXPECT_TRUE(parseJson(std::string(16, '[') + std::string(16, ']'), &err, 16));
  EXPECT_FALSE(parseJson(std::string(17, '[') + std::string(17, ']'), &err, 16));
  EXPECT_FALSE(parseJson(R"({"money":1,"money":2})", &err));
  EXPECT_NE(err.find("repeated key 'money'"), std::string::npos) << err;
  // A complete value is not enough; anything but space after it is an error.
  EXPECT_FALSE(parseJson(R"({"a":1} trailing)", &err));
}

// Reading must stay linear in the size of the text: the parse used to slow
// down with every member of an object.
TEST(Json, ParserKeepsOrderAndNumberKindsOfLargeDocuments) {
  std::string text = "{";
  // Each member ends in a comma, which the list added below needs before it. Values run from -10
  // to 19989, so both signs occur.
  for (int i = 0; i < 20000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i - 10) + ",";
  text += R"("list":[1,-2,3.5,18446744073709551615,"s",null,true,{"x":[]}]})";
  std::string err;
  auto j = parseJson(text, &err);
  ASSERT_TRUE(j) << err;
  ASSERT_EQ(j->size(), 20001u);
  EXPECT_EQ(j->begin().key(), "k0");
  EXPECT_EQ((*j)["k19999"], 19989);
  const Json& list = (*j)["list"];
  EXPECT_TRUE(list[0].is_number_integer());
  EXPECT_TRUE(list[1].is_number_integer());
  EXPECT_TRUE(list[2].is_number_float());
  // This is 2^64 - 1, too large for a signed 64-bit integer; read as a double it would lose digits
  // and not print back the same.
  EXPECT_TRUE(list[3].is_number_unsigned());
  EXPECT_EQ(dumpCompact(list), R"([1,-2,3.5,18446744073709551615,"s",null,true,{"x":[]}])");
}

TEST(FolderLockTest, OneHolderAtATimeAndTheLockGoesWithIt) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string dir = ::testing::TempDir() + "folder-lock-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  FolderLock::Refusal refusal;
  auto first = FolderLock::acquire(dir, &refusal);
  ASSERT_NE(first, nullptr) << refusal.error;
  // A second open of the lock file is another holder, even in this process.
  EXPECT_EQ(FolderLock::acquire(dir, &refusal), nullptr);
  // The refusal names the process that holds the lock, here the test itself.
  EXPECT_EQ(refusal.holder, static_cast<long>(::getpid()));
  EXPECT_NE(refusal.error.find(dir), std::string::npos) << refusal.error;
  EXPECT_NE(refusal.error.find("process " + std::to_string(::getpid())), std::string::npos) << refusal.error;
  first.reset();
  // The returned lock is a temporary and ends with this statement, so it does not block the loop
  // below.
  EXPECT_NE(FolderLock::acquire(dir, &refusal), nullptr) << "free once its holder is gone";
  // Something else in the lock file's place is moved aside and the lock made anew.
  const std::string lock = dir + "/" + FolderLock::kFileName;
  for (const char* what : {"a directory", "a link", "a FIFO"}) {
    SCOPED_TRACE(what);
    // Clears the lock file left by the previous acquire, or the folder, link or FIFO could not be
    // made under that name.
    std::filesystem::remove_all(lock);
    const std::string w = what;
    if (w == "a directory") std::filesystem::create_directory(lock);
    if (w == "a link") std::filesystem::create_symlink(dir + "/elsewhere", lock);
    if (w == "a FIFO") ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
    // Lives until the end of the pass, so the next pass starts with the lock free.
    auto held = FolderLock::acquire(dir, &refusal);
    ASSERT_NE(held, nullptr) << refusal.error;
    EXPECT_EQ(pathKindOf(lock), PathKind::Regular);
    // The link points at a name that does not exist, so opening through it to create the lock
    // would have made that file.
    EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere")) << "a link is not followed";
  }
  std::filesystem::remove_all(dir);
}
