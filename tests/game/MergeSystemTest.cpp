/*
 * Drives a merge desk inside a booted lobby scene and checks the outcome from several sides. A
 * save with a chosen cell list is written to disk, the scene boots from it, and simulated pointer
 * input or game events then spawn, move, merge or drop parts. The results are read from the
 * progress data in memory, from the file parsed again, from the desk's cells and from the part
 * objects alive in the scene. Part and desk templates and the save file must be in place before
 * the boot, because the desk is built from them. Tests that boot once per case restart the engine
 * first, so objects and log lines of one case do not reach the next.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/audio/BankSounds.h"
#include "engine/audio/Mixer.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Payloads.h"
#include "game/hero/heroView.h"
#include "game/merge/detailView.h"
#include "game/merge/mergeCameraPrefab.h"
#include "game/merge/mergeSystem.h"
#include "game/progress/dataLoader.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Every kind has three levels here: 0, 1 and the top, 2.
constexpr int kTopLevel = 2;

// The settings and the template registry both get their names from here, so a part named in a
// level entry is found under the same key. Kind and level are both in the name, as each pair has
// its own template.
std::string partName(DetailType t, int level) {
  return "part" + std::to_string(static_cast<int>(t)) + "-" + std::to_string(level);
}

// Sizes are cut to whole numbers, so {3, 2} gives "desk3x2". Two desks in one list need different
// whole sizes, or their templates would share a key.
std::string deskName(Vec2 size) {
  return "desk" + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
}

// The small settings with a template name for every part and the given desks.
std::shared_ptr<gameplaySettingsSO> deskSettings(std::vector<Vec2> desks = {{3.f, 2.f}, {3.f, 3.f}}) {
  auto gs = smallSettings();
  // Indexes 0 to 2 are written without a bounds check, so the small settings must already hold at
  // least three levels of every kind.
  for (int l = 0; l <= kTopLevel; ++l) {
    auto i = static_cast<size_t>(l);
    gs->myWheelsLevels[i].wheelPrefab = partName(DetailType::wheel, l);
    gs->myNitroLevels[i].nitroPrefab = partName(DetailType::nitro, l);
    gs->myEngineLevels[i].enginePrefab = partName(DetailType::engine, l);
    gs->myHelmetLevels[i].helmetPrefab = partName(DetailType::helmet, l);
    gs->myWeaponLevels[i].weaponDetailPrefab = partName(DetailType::weapon, l);
  }
  // The list is emptied first so that a desk level is simply a position in desks: with the
  // defaults, level 0 is 3 x 2 and level 1 is 3 x 3.
  gs->mergeSettings->mergeDeskLevelSettings.clear();
  for (Vec2 size : desks) gs->mergeSettings->mergeDeskLevelSettings.push_back({size, deskName(size), "", 100});
  return gs;
}

// A saved cell holds the level plus one in x and the kind in y, which leaves x = 0 free to mean an
// empty cell. A level 1 nitro is therefore stored with x = 2.
doubleInt entry(DetailType t, int level) { return {level + 1, static_cast<int32_t>(t)}; }
const doubleInt kEmpty{0, 0};

}  // namespace

// A lobby with a desk hanging 8 units in front of its camera (cell step 1,
// cell (0, 0) at the lower left), the part templates of every kind and level,
// two merge effects and, when asked, a hero to fit parts onto.
class MergeDesk : public GameSceneTest {
 protected:
  // Tests fill this with positional braces, as in {cells, 0, 2} for desk level 0 and wheels level
  // 2. Reordering the fields would silently change what those tests set up.
  struct deskOptions {
    std::vector<doubleInt> cells;
    int deskLevel = 0;
    int wheelsLevel = 0;
    bool withHero = true;
    std::vector<Vec2> desks = {{3.f, 2.f}, {3.f, 3.f}};
  };

  // Templates and the save file come before boot, which reads them; the desk is added from the
  // tweak hook while the scene is being set up. The function returns void because ASSERT_TRUE
  // leaves it with a plain return.
  void bootDesk(const deskOptions& o) {
    registerTemplates(o.desks);
    saveData d(0, 0, 0, 0, -1, 40);
    d.myCells = o.cells;
    d.mergeDeskLevel = o.deskLevel;
    d.wheelsLevel = o.wheelsLevel;
    ASSERT_TRUE(platform.writeFile(platform.persistentDataPath() + "/myData.json", saveToText(d)));
    sceneOptions options;
    // The lambda holds the options by reference, so it has to run before bootDesk returns.
    options.tweak = [this, &o] { addDesk(o.withHero); };
    boot(deskSettings(o.desks), options);
    letPressesThroughTheFades();
    // Listening starts after the boot, so saves made while the desk repairs or loads its cells are
    // not counted in cellSaves.
    em->UpdateListeners(true, EventTypes::CHANGE_CELL_DATA,
                        GameEvent::fromFunction([this](const std::any&) { ++cellSaves; }));
  }

  // As in the game's own layout, the fade layers over the whole screen never
  // take a press from what lies below.
  void letPressesThroughTheFades() {
    um->blackScreenTop->raycastTarget = false;
    um->blackScreenButtom->raycastTarget = false;
  }

  void registerTemplates(const std::vector<Vec2>& desks) {
    // The factories run later, when a template is instantiated, so they capture the kind and the
    // size by value. The registry belongs to the engine: after restart it has to be filled again
    // before the next boot.
    for (int t = 0; t < gameData::kDetailTypeCount; ++t)
      for (int l = 0; l <= kTopLevel; ++l)
        engine->templates().add(partName(static_cast<DetailType>(t), l), [t](eng::Engine& e) -> eng::GameObject& {
          eng::GameObject& o = e.createObject("part");
          // This must be the same layer that addDesk puts into the desk's detailLM mask; otherwise
          // the parts would fall outside the mask.
          o.setLayer(mergeSystem::kDetailLayer);
          auto& v = o.addComponent<detailView>();
          v.myType = static_cast<DetailType>(t);
          v.touchCollider = &eng::Collider::box(o, Vec3(0.8f));
          return o;
        });
    for (Vec2 size : desks)
      engine->templates().add(deskName(size), [size](eng::Engine& e) -> eng::GameObject& { return deskTemplate(e, size); });
  }

  static eng::GameObject& deskTemplate(eng::Engine& e, Vec2 size) {
    eng::GameObject& root = e.createObject("desk");
    auto& view = root.addComponent<mergeCameraPrefab>();
    eng::GameObject& container = e.createObject("container", &root);
    // With a cell step of 1, the columns of a three-wide desk lie at local x 0, 1 and 2. The shift
    // of -1 puts them at -1, 0 and 1, centred on the desk's root.
    container.transform().setLocalPosition({-1.f, -2.f, 8.f});
    view.container = &container.transform();
    view.cellHighlight = &e.createObject("cellHighlight", &container);
    // Both marks hang below the highlight, so switching the highlight off hides them whatever
    // their own flags say.
    view.acceptMark = &e.createObject("accept", view.cellHighlight);
    view.refuseMark = &e.createObject("refuse", view.cellHighlight);
    view.cellHighlight->setActive(false);
    view.dropZone = &e.createObject("bikeDropZone", &container);
    // The zone is centred over the columns and lies above the top row. For a 3 x 2 desk this gives
    // (1, 2.5), while the centres of the top row are at y = 1.
    view.dropZone->transform().setLocalPosition({(size.x - 1.f) * 0.5f, size.y + 0.5f, 0.f});
    view.dropHint = &e.createObject("dropHint", view.dropZone);
    view.dropAccept = &e.createObject("dropAccept", view.dropZone);
    view.dropRefuse = &e.createObject("dropRefuse", view.dropZone);
    // The three signs start hidden, so a sign found active in a test was switched on by the desk.
    view.dropHint->setActive(false);
    view.dropAccept->setActive(false);
    view.dropRefuse->setActive(false);
    return root;
  }

  // Meant to run inside the boot through the tweak hook. It also sets the desk and hero pointers
  // that the helpers below rely on.
  void addDesk(bool withHero) {
    eng::GameObject& obj = engine->createObject("mergeDesk", &lobby->gameObject());
    desk = &obj.addComponent<mergeSystem>();
    // With a step of 1, a cell's column and row are also its local x and y. cellScreen and the
    // position checks in the tests depend on that.
    desk->cellStep = 1.f;
    desk->detailLM = eng::layerBit(mergeSystem::kDetailLayer);
    for (int i = 0; i < 2; ++i) {
      eng::GameObject& fx = engine->createObject("mergeFx" + std::to_string(i), &obj);
      fx.setActive(false);
      desk->mergeFxObj.push_back(&fx);
    }
    // The lobby needs this link to answer questions about the desk, such as whether it has free
    // space.
    lobby->myMergeSystem = desk;
    if (withHero) {
      eng::GameObject& heroObj = engine->createObject("hero", &lobby->gameObject());
      heroObj.transform().setLocalPosition({0.f, 3.f, 12.f});
      hero = &heroObj.addComponent<heroView>();
      lobby->myHeroSystem->myHero = hero;
    }
  }

  eng::Input& in() { return engine->input(); }
  // Projects a point in the container's space through the lobby camera and drops the depth.
  // Gestures thus follow the layout of the scene instead of relying on fixed pixels. It needs a
  // booted scene with a desk.
  Vec2 screenOf(Vec3 local) const {
    Vec3 p = lobby->myLobbyCam->worldToScreenPoint(desk->cellContainer->transformPoint(local));
    return {p.x, p.y};
  }
  Vec2 cellScreen(int column, int row) const {
    return screenOf({static_cast<float>(column), static_cast<float>(row), 0.f});
  }
  // Column 1 is the middle of a three-wide desk, where this point matches the zone's centre set in
  // deskTemplate. On a four-wide desk the centre would be at x = 1.5 instead.
  Vec2 dropZoneScreen() const {
    return screenOf({1.f, static_cast<float>(desk->Rows()) + 0.5f, 0.f});
  }

  // A fresh engine over the same data folder, as a new start of the game.
  void restart() {
    // The old engine is destroyed before the new one is made, so two never run over the same
    // platform and log. The captured log is cleared so that warnings counts start at zero, and
    // desk and hero are nulled because their objects died with the engine. cellSaves keeps its
    // value.
    engine.reset();
    engine = std::make_unique<eng::Engine>(platform, log, 42);
    log.clearCaptured();
    desk = nullptr;
    hero = nullptr;
  }

  // Press, move in steps (one frame each), release.
  void drag(Vec2 from, Vec2 to, int steps = 8) {
    // With the default eight steps this takes ten frames: one for the press, eight for the moves
    // and one for the release. Animations started by the release are still running when it
    // returns.
    press(from, to, steps);
    in().pointerUp(to);
    frames(1);
  }
  // Press and move in steps, still holding.
  void press(Vec2 from, Vec2 to, int steps = 8) {
    in().pointerDown(from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      // Step i puts the pointer i/steps of the way along the line, so the last step ends at the
      // target. With eight steps, step 4 is the midpoint.
      in().pointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      frames(1);
    }
  }
  // The small tolerance leaves room for float rounding. Callers first run enough frames for the
  // animations to end.
  static void expectUnitScale(const detailView& d) {
    const Vec3 s = d.transform().localScale();
    EXPECT_NEAR(s.x, 1.f, 1e-5f);
    EXPECT_NEAR(s.y, 1.f, 1e-5f);
    EXPECT_NEAR(s.z, 1.f, 1e-5f);
  }

  // The cell is looked up in the desk's own listing first, so a column or row outside the desk
  // gives null instead of an out-of-range index. Note that cellData is indexed by column and then
  // row, while saved lists run row by row.
  detailView* partAt(int column, int row) const {
    for (const auto& c : desk->describeCells())
      if (c.column == column && c.row == row && c.haveDetail)
        return desk->cellData[static_cast<size_t>(column)][static_cast<size_t>(row)].myDetail.get();
    return nullptr;
  }
  // Parses the save again on each call, so a test can tell a change that reached the file from one
  // that is only in memory.
  std::vector<doubleInt> savedCells() {
    saveReadReport report;
    return parseSaveText(saved(), saveData(), &report).myCells;
  }
  // Counts captured lines of warning level that contain the text, since the log was last cleared.
  // Tests compare with an exact number, so a warning said twice fails as well.
  int warnings(const std::string& text) const {
    return static_cast<int>(std::count_if(log.captured().begin(), log.captured().end(), [&](const eng::Log::Line& l) {
      return l.level == eng::Log::Level::Warning && l.text.find(text) != std::string::npos;
    }));
  }
  // Counts part objects in the scene, not filled cells. A part that was leaked or duplicated shows
  // up here even when the cell list looks right.
  int liveParts() const { return static_cast<int>(engine->findComponents<detailView>(true).size()); }

  mergeSystem* desk = nullptr;
  heroView* hero = nullptr;
  // Grows with every CHANGE_CELL_DATA event after a boot and is not reset by restart, so a test
  // compares it with a value taken beforehand.
  int cellSaves = 0;
};

// The flat index is row times columns plus column, and the 3 x 2 desk needs exactly six entries.
// Padding and cutting happen at the end of the list, so the surviving entries keep their index and
// therefore their cell.
TEST_F(MergeDesk, ACellListThatDoesNotFitTheDeskIsRepairedByFlatIndex) {
  struct repairCase {
    const char* what;
    std::vector<doubleInt> saved;
    std::vector<doubleInt> expected;
    int warned;
  };
  const doubleInt w1 = entry(DetailType::wheel, 0), n2 = entry(DetailType::nitro, 1), e1 = entry(DetailType::engine, 0);
  const std::vector<repairCase> cases = {
      {"exact length is kept", {w1, kEmpty, n2, kEmpty, kEmpty, e1}, {w1, kEmpty, n2, kEmpty, kEmpty, e1}, 0},
      {"short list is padded with empty cells", {w1, n2, kEmpty, e1}, {w1, n2, kEmpty, e1, kEmpty, kEmpty}, 1},
      {"long list is cut", {w1, n2, kEmpty, e1, kEmpty, kEmpty, n2, w1}, {w1, n2, kEmpty, e1, kEmpty, kEmpty}, 1},
      {"empty list becomes an empty desk", {}, std::vector<doubleInt>(6), 1},
  };
  for (const repairCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    bootDesk({c.saved});
    EXPECT_EQ(pm->myCells(), c.expected);
    EXPECT_EQ(savedCells(), c.expected) << "the repair is in the file";
    EXPECT_EQ(warnings("SAVE DATA INCORECT LENGTH"), c.warned);
    // The objects in the scene must match the repaired list: the two entries cut from the long
    // list must not leave parts behind.
    EXPECT_EQ(liveParts(), static_cast<int>(std::count_if(c.expected.begin(), c.expected.end(),
                                                          [](const doubleInt& d) { return d.x > 0; })));
  }
}

TEST_F(MergeDesk, SavedCellsComeBackAtTheirFlatIndexAndOddEntriesAreNamed) {
  // Entry 1 is stored as {7, 9}, which means level 6 of kind 9, and both values are out of range.
  // Entry 3 has a negative level and belongs to cell (0, 1), as 3 = 1 * 3 + 0.
  bootDesk({{kEmpty, {7, 9}, kEmpty, {-3, 1}, kEmpty, entry(DetailType::nitro, 1)}});
  // Entry 5 of a 3 x 2 desk is column 2, row 1.
  detailView* nitro = partAt(2, 1);
  ASSERT_NE(nitro, nullptr);
  EXPECT_EQ(nitro->myType, DetailType::nitro);
  EXPECT_EQ(nitro->level, 1);
  EXPECT_EQ(nitro->arrNumb, doubleInt(2, 1));
  EXPECT_EQ(nitro->transform().localPosition(), Vec3(2.f, 1.f, 0.f));
  // Kind 9 reads as the last kind and level 6 as the top level, both said aloud.
  detailView* odd = partAt(1, 0);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->myType, DetailType::weapon);
  EXPECT_EQ(odd->level, kTopLevel);
  EXPECT_EQ(warnings("saved cell 1 holds kind 9, read as weapon"), 1);
  EXPECT_EQ(warnings("saved cell 1 holds weapon level 6, read as level 2"), 1);
  EXPECT_EQ(partAt(0, 1), nullptr) << "a non-positive level entry is an empty cell";
  EXPECT_EQ(liveParts(), 2);
}

// Only the flat index survives a growth, not the column and row. Entry 3 is at column 3 % 3 = 0,
// row 3 / 3 = 1 on a three-wide desk, but at column 3, row 0 on a four-wide one.
TEST_F(MergeDesk, GrowingTheDeskKeepsEveryPartAtItsFlatIndex) {
  struct growCase {
    const char* what;
    std::vector<Vec2> desks;
    int column, row;  // where entry 3 is after the growth
    int cells;
  };
  const std::vector<growCase> cases = {
      {"a new row on top keeps the columns", {{3.f, 2.f}, {3.f, 3.f}}, 0, 1, 9},
      {"a new column moves entry 3 from (0, 1) to (3, 0)", {{3.f, 2.f}, {4.f, 2.f}}, 3, 0, 8},
  };
  for (const growCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    const doubleInt engine3 = entry(DetailType::engine, 1);
    bootDesk({{entry(DetailType::wheel, 0), kEmpty, kEmpty, engine3, kEmpty, kEmpty}, 0, 0, true, c.desks});
    ASSERT_NE(partAt(0, 1), nullptr);
    em->InvokeEvent(EventTypes::INCREASE_MERGE_DESK_LEVEL);
    frames(1);
    EXPECT_EQ(pm->mergeDeskLevel(), 1);
    EXPECT_EQ(static_cast<int>(pm->myCells().size()), c.cells);
    detailView* moved = partAt(c.column, c.row);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->myType, DetailType::engine);
    EXPECT_EQ(moved->level, 1);
    // Entry 0 is cell (0, 0) at any width, so the wheel must not move in either case.
    ASSERT_NE(partAt(0, 0), nullptr);
    EXPECT_EQ(liveParts(), 2) << "the old parts are gone, the new ones are there once";
    EXPECT_EQ(pm->myCells()[3], engine3);
  }
}

TEST_F(MergeDesk, SpawnFollowsTheSequenceOntoARandomFreeCell) {
  // Six empty cells for six spawns: the desk fills up exactly, and the last draw has a single cell
  // to choose from.
  bootDesk({std::vector<doubleInt>(6)});
  hubRecorder hub;
  hub.listen(*em, {EventTypes::INCREASE_SPAWN_DETAIL_COUNT});
  // The sequence of the small settings: wheel 0, nitro 1, engine 2, then
  // helmet 3 and weapon 4, which are past the top and clamp to it.
  const std::vector<std::pair<DetailType, int>> expected = {{DetailType::wheel, 0},  {DetailType::nitro, 1},
                                                            {DetailType::engine, 2}, {DetailType::helmet, 2},
                                                            {DetailType::weapon, 2}, {DetailType::engine, 2}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("spawn " + std::to_string(i));
    std::vector<doubleInt> free;
    for (const auto& c : desk->describeCells())
      if (!c.haveDetail) free.emplace_back(c.column, c.row);
    // The drawn number is a position in the list of free cells, so this list must have the same
    // order as the desk's: column by column, and by row within a column.
    std::sort(free.begin(), free.end(), [](doubleInt a, doubleInt b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // The desk draws once from the scene's seeded source: the same draw picks the cell.
    eng::Random copy = engine->random();
    // The draw is made on a copy taken before the event, which leaves the scene's own source
    // untouched for the desk. The upper bound is exclusive, so the result is a valid index into
    // the free cells.
    const doubleInt pick = free[static_cast<size_t>(copy.range(0, static_cast<int>(free.size())))];
    em->InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);
    detailView* d = partAt(pick.x, pick.y);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->myType, expected[i].first);
    EXPECT_EQ(d->level, expected[i].second);
    EXPECT_EQ(pm->spawnLevel(), static_cast<int>(i) + 1);
    // The cell is turned back into its flat index on a three-wide desk: (2, 1) gives 1 * 3 + 2 =
    // 5.
    EXPECT_EQ(pm->myCells()[static_cast<size_t>(pick.y * 3 + pick.x)], entry(expected[i].first, expected[i].second));
  }
  EXPECT_EQ(hub.raised.size(), 6u);
  EXPECT_EQ(liveParts(), 6);
  // Lets the spawn animations finish before the scales are checked.
  frames(30);
  for (auto* d : engine->findComponents<detailView>()) expectUnitScale(*d);
}

TEST_F(MergeDesk, SpawningOntoAFullDeskIsRefusedAndChangesNothing) {
  const std::vector<doubleInt> full(6, entry(DetailType::wheel, 0));
  bootDesk({full});
  hubRecorder hub;
  // The recorder is attached after the boot, so anything it holds was raised by the refused spawn.
  // No save, no spawn count and no hint may follow from it.
  hub.listen(*em, {EventTypes::INCREASE_SPAWN_DETAIL_COUNT, EventTypes::CHANGE_CELL_DATA,
                   EventTypes::ACTIVATE_WORLD_TUTOR});
  EXPECT_FALSE(desk->CheckFreeSpace());
  EXPECT_FALSE(lm->CheckFreeSpaceInMerge()) << "the spawn button asks the desk through the lobby";
  desk->SpawnDetail();
  EXPECT_TRUE(hub.raised.empty());
  EXPECT_EQ(liveParts(), 6);
  EXPECT_EQ(pm->spawnLevel(), 0);
  EXPECT_EQ(pm->myCells(), full);
  EXPECT_EQ(warnings("every cell is taken; no part is spawned"), 1);
}

TEST_F(MergeDesk, AReleaseMovesMergesOrSendsThePartBack) {
  const doubleInt w0 = entry(DetailType::wheel, 0), w1 = entry(DetailType::wheel, 1);
  const doubleInt n0 = entry(DetailType::nitro, 0), wTop = entry(DetailType::wheel, kTopLevel);
  struct releaseCase {
    const char* what;
    doubleInt dragged;  // from (0, 0)
    doubleInt target;
    doubleInt targetHolds;
    doubleInt atStart, atTarget;  // (0, 0) and the target cell once every animation is over
  };
  const std::vector<releaseCase> cases = {
      {"onto an empty cell it moves", w0, {2, 1}, kEmpty, kEmpty, w0},
      {"onto an equal part both become one of the next level", w0, {1, 0}, w0, kEmpty, w1},
      {"onto another kind it goes back", w0, {1, 0}, n0, w0, n0},
      {"onto another level it goes back", w0, {1, 0}, w1, w0, w1},
      {"two top-level parts do not merge; it goes back", wTop, {1, 1}, wTop, wTop, wTop},
      {"onto its own cell it stays", w0, {0, 0}, w0, w0, w0},
  };
  for (const releaseCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    const auto targetIndex = static_cast<size_t>(c.target.y * 3 + c.target.x);
    std::vector<doubleInt> start(6);
    // The dragged part is written after the target's content, so in the own-cell case, where both
    // are entry 0, the start list still holds it. The expected list settles the same overlap by
    // taking atTarget for entry 0.
    start[targetIndex] = c.targetHolds;
    start[0] = c.dragged;
    std::vector<doubleInt> expected(6);
    expected[targetIndex] = c.atTarget;
    expected[0] = targetIndex == 0 ? c.atTarget : c.atStart;
    bootDesk({start, 0, kTopLevel});  // the bike's wheel is at the top: nothing goes onto it
    drag(cellScreen(0, 0), cellScreen(c.target.x, c.target.y));
    frames(20);
    EXPECT_EQ(pm->myCells(), expected);
    EXPECT_EQ(savedCells(), expected);
    const int parts =
        static_cast<int>(std::count_if(expected.begin(), expected.end(), [](const doubleInt& d) { return d.x > 0; }));
    EXPECT_EQ(liveParts(), parts) << "nothing lost, nothing duplicated";
    for (auto* d : engine->findComponents<detailView>()) {
      // Checks the link from both ends: the part's arrNumb leads to a cell, and that cell must
      // hold this very part. A move that updated one side alone would fail here.
      const auto& cell = desk->cellData[static_cast<size_t>(d->arrNumb.x)][static_cast<size_t>(d->arrNumb.y)];
      EXPECT_EQ(cell.myDetail.get(), d);
      EXPECT_EQ(d->transform().localPosition(), cell.point) << "every part rests on its cell";
    }
    EXPECT_FALSE(desk->haveDetail);
  }
}

TEST_F(MergeDesk, AReleaseHalfWayBetweenColumnsGoesToTheEvenOne) {
  struct halfCase {
    float x;
    int column;
  };
  // A half rounds to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The last two
  // cases leave the desk and are clamped: -0.7 to column 0 and 9 to column 2.
  const std::vector<halfCase> cases = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.7f, 0}, {9.f, 2}};
  bootDesk({std::vector<doubleInt>(6)});
  em->InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);  // a wheel of level 0
  for (const halfCase& c : cases) {
    SCOPED_TRACE(c.x);
    detailView* d = nullptr;
    // There is one part on the desk, so the loop ends up with it wherever the random spawn or the
    // previous case put it.
    for (auto* v : engine->findComponents<detailView>()) d = v;
    ASSERT_NE(d, nullptr);
    // The held state is set by hand because a pointer position projected through the camera would
    // not hit an exact half. StopTouch gets the screen point of cell (0, 0) in every case, so the
    // column must come from the part's own position.
    desk->takingDetail = d;
    desk->haveDetail = true;
    d->transform().setLocalPosition({c.x, 0.f, -1.f});
    desk->StopTouch(cellScreen(0, 0));
    EXPECT_EQ(d->arrNumb.x, c.column);
    EXPECT_EQ(d->arrNumb.y, 0);
    EXPECT_EQ(d->transform().localPosition(), Vec3(static_cast<float>(c.column), 0.f, 0.f));
  }
}

// Better means a strictly higher level than the bike's. The wheel is always level 1: it beats
// level 0, while levels 1 and 2 refuse it, and it then falls back to the normal release rules in
// the column below.
TEST_F(MergeDesk, DroppedAboveTheDeskAPartFitsTheBikeOnlyWhenBetter) {
  struct dropCase {
    const char* what;
    int wheelsLevel;
    doubleInt topRow;  // what the top cell under the drop zone holds
    bool fits;
    std::vector<doubleInt> expected;
  };
  const doubleInt w1 = entry(DetailType::wheel, 1), w2 = entry(DetailType::wheel, 2);
  // The drop zone's centre is over column 1, whose top cell is (1, 1), entry 4.
  const std::vector<dropCase> cases = {
      {"a better wheel goes onto the bike", 0, kEmpty, true, std::vector<doubleInt>(6)},
      {"an equal wheel lands in the top cell below", 1, kEmpty, false, {kEmpty, kEmpty, kEmpty, kEmpty, w1, kEmpty}},
      {"a worse wheel merges with an equal one in that top cell", 2, w1, false,
       {kEmpty, kEmpty, kEmpty, kEmpty, w2, kEmpty}},
  };
  for (const dropCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    bootDesk({{w1, kEmpty, kEmpty, kEmpty, c.topRow, kEmpty}, 0, c.wheelsLevel});
    hubRecorder hub;
    hub.listen(*em, {EventTypes::ADD_DETAIL_TO_BIKE, EventTypes::CHANGE_UI});
    drag(cellScreen(0, 0), dropZoneScreen());
    // This is read right after the release, before the flight has ended: the bike takes the part's
    // level, 1, at once.
    EXPECT_EQ(pm->wheelsLevel(), c.fits ? 1 : c.wheelsLevel);
    EXPECT_EQ(std::count(hub.raised.begin(), hub.raised.end(), "ADD_DETAIL_TO_BIKE"), c.fits ? 1 : 0);
    frames(30);
    EXPECT_EQ(pm->myCells(), c.expected);
    EXPECT_EQ(savedCells(), c.expected);
    EXPECT_EQ(liveParts(), c.fits ? 0 : 1) << "a fitted part flies to the bike and is gone";
  }
}

TEST_F(MergeDesk, APartTheBikeRefusesGetsANoAtTheBikeAndARefusalSound) {
  const doubleInt w1 = entry(DetailType::wheel, 1);
  struct refuseCase {
    const char* what;
    int wheelsLevel;
    bool fits;
  };
  const std::vector<refuseCase> cases = {{"an equal wheel", 1, false}, {"a better wheel", 0, true}};
  for (const refuseCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    bootDesk({{w1, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}, 0, c.wheelsLevel});
    auto* view = desk->camPrefab->getComponent<mergeCameraPrefab>();
    // Counts the voices playing the refusal clip. The value before the drag is subtracted, so just
    // the sounds of this gesture matter.
    const auto refusals = [&] { return engine->audio().voicesOf(eng::sfxClip(engine->audio(), eng::Sfx::refused)); };
    const int before = refusals();
    // Press without release, as the marks exist only while the part is held over the zone.
    press(cellScreen(0, 0), dropZoneScreen());
    // The answer is at the bike, where the finger is; the cell below stays dark.
    EXPECT_EQ(view->dropAccept->activeSelf(), c.fits);
    EXPECT_EQ(view->dropRefuse->activeSelf(), !c.fits);
    EXPECT_FALSE(view->dropHint->activeSelf());
    EXPECT_FALSE(view->cellHighlight->activeSelf());
    in().pointerUp(dropZoneScreen());
    frames(1);
    EXPECT_EQ(refusals() - before, c.fits ? 0 : 1);
    EXPECT_FALSE(view->dropRefuse->activeSelf());
    EXPECT_FALSE(view->dropAccept->activeSelf());
    frames(30);
    // A refused part still lands in its column's top cell, as before.
    const std::vector<doubleInt> landed = {kEmpty, kEmpty, kEmpty, kEmpty, w1, kEmpty};
    // A refused wheel lands in entry 4, which is row 1, column 1; a fitted one leaves all six
    // cells empty.
    EXPECT_EQ(pm->myCells(), c.fits ? std::vector<doubleInt>(6) : landed);
  }
}

// Data and animation are separate here: the level and the emptied cell are saved on release, while
// the object still flies under the hero for some frames. A process that ends in mid-flight
// therefore neither loses the part nor gets it twice.
TEST_F(MergeDesk, AFittedPartFliesIntoTheHeroAndTheSaveHasItAtOnce) {
  bootDesk({{entry(DetailType::engine, 1), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}});
  drag(cellScreen(0, 0), dropZoneScreen());
  // Right after the release: the part is on its way, the file is final.
  detailView* flying = nullptr;
  for (auto* v : engine->findComponents<detailView>()) flying = v;
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->gameObject().parent(), &hero->gameObject());
  EXPECT_EQ(desk->moveDetail.get(), flying);
  saveReadReport report;
  saveData s = parseSaveText(saved(), saveData(), &report);
  EXPECT_EQ(s.engineLevel, 1);
  EXPECT_EQ(s.myCells, std::vector<doubleInt>(6));
  frames(30);
  EXPECT_EQ(liveParts(), 0);
}

// The merged part takes the target's cell, entry 1, and the dragged part's cell is emptied. The
// file must say so while both old objects are still alive.
TEST_F(MergeDesk, AMergeIsInTheSaveBeforeItsAnimationEnds) {
  const doubleInt n0 = entry(DetailType::nitro, 0);
  bootDesk({{n0, n0, kEmpty, kEmpty, kEmpty, kEmpty}});
  drag(cellScreen(0, 0), cellScreen(1, 0));
  // Both parts are still on screen, flying apart and back...
  EXPECT_EQ(liveParts(), 2);
  EXPECT_TRUE(std::any_of(log.captured().begin(), log.captured().end(),
                          [](const eng::Log::Line& l) { return l.text == "MERGE DETAILS"; }));
  // ...yet a process killed now restarts with the merged part only.
  const std::vector<doubleInt> merged = {kEmpty, entry(DetailType::nitro, 1), kEmpty, kEmpty, kEmpty, kEmpty};
  EXPECT_EQ(savedCells(), merged);
  // Nobody can pick up either half of the running merge.
  in().pointerDown(cellScreen(1, 0));
  frames(1);
  EXPECT_FALSE(desk->haveDetail);
  // The pointer is let go again so that the refused press cannot turn into a drag during the
  // frames that follow.
  in().pointerUp(cellScreen(1, 0));
  frames(40);
  EXPECT_EQ(liveParts(), 1);
  EXPECT_EQ(savedCells(), merged);
  ASSERT_NE(partAt(1, 0), nullptr);
  EXPECT_EQ(partAt(1, 0)->level, 1);
  expectUnitScale(*partAt(1, 0));

  // The restart itself: a fresh scene from that file.
  restart();
  // bootDesk is not used here because it would write a new save over the file under test. The
  // steps it does besides that are repeated by hand.
  registerTemplates({{3.f, 2.f}, {3.f, 3.f}});
  sceneOptions options;
  options.tweak = [this] { addDesk(true); };
  boot(deskSettings(), options);
  letPressesThroughTheFades();
  EXPECT_EQ(liveParts(), 1);
  ASSERT_NE(partAt(1, 0), nullptr);
  EXPECT_EQ(partAt(1, 0)->level, 1);
}

TEST_F(MergeDesk, AnUpgradeDuringAMergeRebuildsTheMergedPart) {
  const doubleInt n0 = entry(DetailType::nitro, 0);
  bootDesk({{n0, n0, kEmpty, kEmpty, kEmpty, kEmpty}});
  drag(cellScreen(0, 0), cellScreen(1, 0));
  // drag returns one frame after the release, so the merge is still animating when the desk is
  // replaced. The new desk has to be built from the cell data, which already holds the merged
  // part. Both desks are three wide, so entry 1 stays at (1, 0).
  em->InvokeEvent(EventTypes::INCREASE_MERGE_DESK_LEVEL);
  frames(20);
  EXPECT_EQ(liveParts(), 1);
  ASSERT_NE(partAt(1, 0), nullptr);
  EXPECT_EQ(partAt(1, 0)->level, 1);
  // An effect still parented to the old desk would be destroyed with it, so each must be switched
  // off and back under the merge system.
  for (eng::GameObject* fx : desk->mergeFxObj) {
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(fx->parent(), &desk->gameObject()) << "the effect pool survives the old desk";
  }
}

TEST_F(MergeDesk, ADragThatEndsWithoutAReleasePutsThePartBack) {
  struct interruptCase {
    const char* what;
    std::function<void()> interrupt;
    const char* reason;
    bool finger;  // the drag is made with a touch, as on a phone
  };
  // The lambdas capture this and read lobby and engine when they are called. They therefore act on
  // the scene of the current case, although the list was made before any restart.
  const std::vector<interruptCase> cases = {
      {"a second finger", [this] { in().touchDown(7, {100.f, 100.f}); }, "a second finger", true},
      {"a second finger beside a mouse", [this] { in().touchDown(7, {100.f, 100.f}); },
       "a second finger", false},
      {"the system cancels the touch", [this] { in().touchCancel(1); }, "the system cancelled", true},
      {"the finger leaves the window", [this] { in().pointerMove({-40.f, 600.f}); }, "left the window",
       false},
      {"the window loses focus", [this] { engine->setFocus(false); }, "lost focus", false},
      {"the garage closes", [this] { lobby->ActivateLobby(false); }, "the garage closed", false},
  };
  const doubleInt w0 = entry(DetailType::wheel, 0);
  // The two wheels are equal on purpose: a release that still counted would merge them and change
  // both the cells and the number of saves.
  const std::vector<doubleInt> start = {w0, w0, kEmpty, kEmpty, kEmpty, kEmpty};
  for (const interruptCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    bootDesk({start});
    const int savesBefore = cellSaves;
    // Grab (0, 0) and hold it right over its equal partner.
    if (c.finger) in().touchDown(1, cellScreen(0, 0));
    press(cellScreen(0, 0), cellScreen(1, 0));
    ASSERT_TRUE(desk->haveDetail);
    detailView* held = desk->takingDetail.get();
    c.interrupt();
    frames(1);
    EXPECT_FALSE(desk->haveDetail);
    // Cell (0, 0) is the container's origin, so its resting place is the zero vector.
    EXPECT_EQ(held->transform().localPosition(), Vec3(0.f)) << "back in its own cell";
    EXPECT_EQ(warnings(c.reason), 1);
    // The release that follows, wherever it is, does nothing.
    engine->setFocus(true);
    if (c.finger) in().touchUp(1);
    in().pointerUp(cellScreen(1, 0));
    frames(20);
    EXPECT_EQ(pm->myCells(), start);
    EXPECT_EQ(cellSaves, savesBefore);
    EXPECT_EQ(liveParts(), 2);
  }
}

TEST_F(MergeDesk, TheCellUnderTheDraggedPartShowsWhetherTheReleaseWouldWork) {
  const doubleInt w1 = entry(DetailType::wheel, 1);
  bootDesk({{w1, w1, entry(DetailType::nitro, 0), kEmpty, kEmpty, kEmpty}});
  // One drag runs through all the cases without a release, so the desk must also clear the signs
  // of the previous place. The held wheel is level 1 and the bike's is level 0, which is why the
  // bike zone accepts it.
  auto* view = desk->camPrefab->getComponent<mergeCameraPrefab>();
  struct hoverCase {
    const char* what;
    Vec2 at;
    bool cellMark, accepted, dropHint, dropAccept;
  };
  const std::vector<hoverCase> cases = {
      {"an equal part: accepted", cellScreen(1, 0), true, true, true, false},
      {"another kind: refused", cellScreen(2, 0), true, false, true, false},
      {"an empty cell: accepted", cellScreen(2, 1), true, true, true, false},
      {"its own cell: no mark", cellScreen(0, 0), false, false, true, false},
      {"above the desk with a better part: the bike zone", dropZoneScreen(), false, false, false, true},
  };
  in().pointerDown(cellScreen(0, 0));
  frames(1);
  for (const hoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    in().pointerMove(c.at);
    frames(1);
    EXPECT_EQ(view->cellHighlight->activeSelf(), c.cellMark);
    // The two marks are children of the highlight, so their own flags are of interest only while
    // it is shown.
    if (c.cellMark) {
      EXPECT_EQ(view->acceptMark->activeSelf(), c.accepted);
      EXPECT_EQ(view->refuseMark->activeSelf(), !c.accepted);
    }
    EXPECT_EQ(view->dropHint->activeSelf(), c.dropHint);
    EXPECT_EQ(view->dropAccept->activeSelf(), c.dropAccept);
  }
  // Going back to the own cell makes the release leave the desk unchanged; what remains to check
  // is that no sign outlives the drag.
  in().pointerMove(cellScreen(0, 0));
  frames(1);
  in().pointerUp(cellScreen(0, 0));
  frames(1);
  EXPECT_FALSE(view->cellHighlight->activeSelf());
  EXPECT_FALSE(view->dropHint->activeSelf());
  EXPECT_FALSE(view->dropAccept->activeSelf());
  EXPECT_FALSE(view->dropRefuse->activeSelf());
}

TEST_F(MergeDesk, TheDeskOffersEachHintOnceAndClosesWhatItOpened) {
  bootDesk({{entry(DetailType::wheel, 0), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}});
  hubRecorder hub;
  hub.listen(*em, {EventTypes::ACTIVATE_WORLD_TUTOR, EventTypes::DEACTIVATE_TUTOR});
  std::vector<std::shared_ptr<worldTutorContainer>> hints;
  // The shared pointers are kept, so a hint's points can still be examined after the event that
  // carried it.
  em->UpdateListeners(true, EventTypes::ACTIVATE_WORLD_TUTOR, GameEvent::fromFunction([&](const std::any& d) {
                        hints.push_back(payloadAs<std::shared_ptr<worldTutorContainer>>(d, "a hint"));
                      }));
  em->InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);  // a second wheel of level 0: the two can merge
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0]->myState, tutorState::mergeDetails);
  // The hint leads from the new part to the one already on the desk. The spawn cell is random, so
  // the part is taken from the hint and its arrNumb tells where to start the drag.
  detailView* spawned = hints[0]->point1->getComponent<detailView>();
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(hints[0]->point2.get(), &partAt(0, 0)->gameObject());
  EXPECT_TRUE(pm->mergeTutor());

  drag(cellScreen(spawned->arrNumb.x, spawned->arrNumb.y), cellScreen(0, 0));
  frames(20);
  // The merge closes its hint; the level-1 wheel beats the bike's level 0: the drop hint.
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[1]->myState, tutorState::drop1Detail);
  EXPECT_EQ(hints[1]->point2.get(), &hero->gameObject());
  drag(cellScreen(0, 0), dropZoneScreen());
  // The full list in order shows that the first hint is closed before the second opens, and that
  // neither is offered twice.
  EXPECT_EQ(hub.raised, (std::vector<std::string>{"ACTIVATE_WORLD_TUTOR", "DEACTIVATE_TUTOR 5",
                                                  "ACTIVATE_WORLD_TUTOR", "DEACTIVATE_TUTOR 6"}));
}

TEST_F(MergeDesk, WithoutAHeroAFittedPartStillCountsAndIsSaid) {
  // The last value turns the hero off. The part then has no target to fly to, yet its level must
  // reach the bike's data and its object must still go away.
  bootDesk({{entry(DetailType::helmet, 2), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}, 0, 0, false});
  drag(cellScreen(0, 0), dropZoneScreen());
  EXPECT_EQ(pm->helmetLevel(), 2);
  EXPECT_EQ(warnings("no hero is in the lobby"), 1);
  frames(30);
  EXPECT_EQ(liveParts(), 0);
}

TEST_F(MergeDesk, TheDumpListsEveryCellWithItsPartAndScreenPlace) {
  bootDesk({{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, entry(DetailType::weapon, 1)}});
  const auto rows = desk->describeCells();
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // Rows are listed in flat-index order, but the name puts the row before the column: entry 5 is
    // "cell-1-2".
    EXPECT_EQ(r.index, static_cast<int>(i));
    EXPECT_EQ(r.name, "cell-" + std::to_string(r.row) + "-" + std::to_string(r.column));
    EXPECT_TRUE(r.onScreen);
    const Vec2 expected = cellScreen(r.column, r.row);
    EXPECT_NEAR(r.screen.x, expected.x, 0.5f);
    EXPECT_NEAR(r.screen.y, expected.y, 0.5f);
    EXPECT_EQ(r.haveDetail, i == 5);
  }
  EXPECT_EQ(rows[5].kind, DetailType::weapon);
  EXPECT_EQ(rows[5].level, 1);
  EXPECT_EQ(rows[5].row, 1);
  EXPECT_EQ(rows[5].column, 2);
}
