// The 2D garage on a booted game scene: the real panel, its board and part
// pictures from the content, driven by the pointer as a finger would.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/GameUi.h"
#include "content/MergePanelContent.h"
#include "engine/audio/BankSounds.h"
#include "engine/audio/Mixer.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/merge/mergePanelUI.h"
#include "game/progress/dataLoader.h"

namespace {

// Part pictures for every kind and level, and boards of the sizes asked for.
std::shared_ptr<gameplaySettingsSO> panelSettings(std::vector<eng::Vec2> boards = {{3.f, 2.f}, {4.f, 2.f}}) {
  // Starts from the small settings and changes only the picture names and the desks.
  auto gs = smallSettings();
  // The length of the wheel table drives the loop for all five kinds, so the other four tables
  // must be at least as long.
  for (size_t l = 0; l < gs->myWheelsLevels.size(); ++l) {
    const std::string n = std::to_string(l);
    gs->myWheelsLevels[l].wheelUIPrefab = "wheelUI" + n;
    gs->myNitroLevels[l].nitroUIPrefab = "nitroUI" + n;
    gs->myEngineLevels[l].engineUIPrefab = "engineUI" + n;
    gs->myHelmetLevels[l].helmetUIPrefab = "helmetUI" + n;
    gs->myWeaponLevels[l].weaponUIPrefab = "weaponUI" + n;
  }
  // The desks are changed on a copy, which is then put in place of the original, so the object
  // that smallSettings supplied stays as it was.
  auto merge = std::make_shared<mergeSettingsSO>(*gs->mergeSettings);
  merge->mergeDeskLevelSettings.clear();
  for (size_t i = 0; i < boards.size(); ++i) {
    // One desk per requested size, for instance {3, 2} for a board of six cells, each with its own
    // canvas name counted from 0.
    mergeDeskContainer desk;
    desk.size = boards[i];
    desk.canvasPrefab = "testBoard" + std::to_string(i);
    merge->mergeDeskLevelSettings.push_back(desk);
  }
  gs->mergeSettings.asset = merge;
  return gs;
}

// Builds a cell entry in the form the save uses: x is the level plus one and y the kind. A wheel
// of level 0 has x = 1, which keeps it apart from an empty cell, whose x is 0.
doubleInt part(DetailType t, int level) { return doubleInt(level + 1, static_cast<int32_t>(t)); }

}  // namespace

// Boots a scene with the panel in it, moves the pointer in screen positions, and then reads the
// result twice: board() gives what the panel shows and pm->myCells() what is saved. Comparing both
// lists catches a change that reached only one of them. The recorder holds the raised events as
// text lines.
class MergePanelUITest : public GameSceneTest {
 protected:
  // Boots a lobby whose garage is the real panel, with `cells` saved (none: a first start).
  void bootPanel(std::vector<doubleInt> cells = {}, std::shared_ptr<gameplaySettingsSO> settings = panelSettings(),
                 bool showTrash = false, const std::function<void(saveData&)>& edit = {}) {
    saveData d;
    d.myCells = std::move(cells);
    d.showTrash = showTrash;
    // Levels to fit onto: wheels and nitro at 0, so level 1 improves them.
    d.wheelsLevel = 0;
    d.nitroLevel = 0;
    // Already at 1, so an engine part of level 1 is no improvement, unlike a wheel or nitro part
    // of that level.
    d.engineLevel = 1;
    d.helmetLevel = 0;
    d.weaponLevel = -1;
    // The three hints count as seen, so no hint gets in the way of an ordinary test. Tests about
    // hints clear the flags through edit.
    d.mergeTutor = d.drop1Tutor = d.drop2Tutor = true;
    d.money = 1000;
    // Runs after the defaults above, so a test's values win over them.
    if (edit) edit(d);
    // The boot reads the save from this file, so it must be written before build. A second
    // bootPanel in the same test overwrites it and starts from the new cells.
    ASSERT_TRUE(platform.writeFile(platform.persistentDataPath() + "/myData.json", saveToText(d)));
    sceneOptions o;
    // Swaps the real panel into the scene while it is being built. The layout is created first,
    // since both the panel component and its setup work on it.
    o.tweak = [this] {
      eng::GameObject& canvas = *um->fpsObj->parent();
      // The two black screens lie over the scene for the opening fade; left as raycast targets
      // they could take the pointer events meant for the panel.
      um->blackScreenTop->raycastTarget = false;
      um->blackScreenButtom->raycastTarget = false;
      layout = content::buildMergePanel(*engine, canvas);
      panel = &layout.root->addComponent<mergePanelUI>();
      um->mergePanel = panel;
      content::setUpMergePanel(*engine, layout, *panel, *gs);
      // Makes the lobby send its merge questions, such as whether there is free space, to this
      // panel.
      lobby->useUIMerge = true;
    };
    // A test can boot several times, and each boot must count events from zero.
    hub.raised.clear();
    build(std::move(settings), o);
    ASSERT_EQ(start->bootError(), "");
    // Listening begins after build, so the counts cover the frames below and whatever the test
    // does next, but nothing raised during the build itself.
    hub.listen(*em, {EventTypes::CHANGE_CELL_DATA, EventTypes::INCREASE_DELETE_DETAIL_COUNT,
                     EventTypes::ADD_DETAIL_TO_BIKE, EventTypes::ACTIVATE_TRASH, EventTypes::ACTIVATE_WORLD_TUTOR,
                     EventTypes::DEACTIVATE_TUTOR, EventTypes::BLOCK_INPUT_TOUCH, EventTypes::CHANGE_UI});
    frames(45);  // past the opening fade
  }

  // Translates the shown cells into the form of the save, so both can be compared directly. A cell
  // in the middle of a merge is read by its mergeLevel, because the part in it may still carry
  // another level. A cell without a part gives the default entry.
  std::vector<doubleInt> board() const {
    std::vector<doubleInt> out;
    for (const mergeCellContainerUI& c : panel->myCells) {
      const mergeDetailUI* d = c.haveDetail ? c.myDetail.get() : nullptr;
      out.push_back(d ? doubleInt((c.Merging() ? c.mergeLevel : d->level) + 1, static_cast<int32_t>(d->myType))
                      : doubleInt());
    }
    return out;
  }
  static int partsIn(const std::vector<doubleInt>& cells) {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](doubleInt c) { return c.x > 0; }));
  }
  // Counts captured log lines that contain the text. Lines pile up over several boots until
  // clearCaptured is called.
  size_t logged(const std::string& text) const {
    return static_cast<size_t>(std::count_if(log.captured().begin(), log.captured().end(),
                                             [&](const auto& l) { return l.text.find(text) != std::string::npos; }));
  }
  // Compares whole lines, so an event with a value needs it in the text, as in "ACTIVATE_TRASH
  // true".
  int raised(const std::string& line) const {
    return static_cast<int>(std::count(hub.raised.begin(), hub.raised.end(), line));
  }
  // Gives the screen position of the object's local origin, or (-1, -1) if it can't be converted.
  eng::Vec2 screenOf(const eng::GameObject& o) const {
    return engine->ui().localToScreen(o, eng::Vec2(0.f)).value_or(eng::Vec2(-1.f));
  }
  eng::Vec2 cellScreen(int i) const { return screenOf(*panel->myDesk->myCellPoints[static_cast<size_t>(i)]); }
  // A point above the board, where a part goes onto the bike.
  eng::Vec2 bikeScreen() const { return screenOf(*panel->heroPoint); }
  eng::Vec2 trashScreen() const { return screenOf(*panel->trashObj); }

  // Input is followed by a frame in which the scene can react to it; moveTo and release do the
  // same.
  void press(eng::Vec2 at) {
    engine->input().pointerDown(at);
    frames(1);
  }
  // Moves in four equal steps with a frame after each, so the panel sees the finger travel. From x
  // = 0 to x = 100 it passes 25, 50, 75 and 100. The start is read once before the loop, otherwise
  // the steps would grow shorter than planned.
  void moveTo(eng::Vec2 to) {
    const eng::Vec2 from = engine->input().pointerPosition();
    for (int i = 1; i <= 4; ++i) {
      engine->input().pointerMove(from + (to - from) * (static_cast<float>(i) / 4.f));
      frames(1);
    }
  }
  void release() {
    // Lifts at the current position, so the release itself adds no movement.
    engine->input().pointerUp(engine->input().pointerPosition());
    frames(1);
  }
  // Returns one frame after the release. A merge started by it is still running then, and tests
  // that need the settled board have to run more frames.
  void drag(int cell, eng::Vec2 to) {
    press(cellScreen(cell));
    moveTo(to);
    release();
  }
  eng::Color cellColor(int i) const { return panel->myCells[static_cast<size_t>(i)].cellImage->color(); }

  content::MergePanelLayout layout;
  // Belongs to the booted scene and is set anew by each bootPanel; it must not be used after the
  // "game" object is destroyed.
  mergePanelUI* panel = nullptr;
  hubRecorder hub;
};

// ---- Board and save ----

TEST_F(MergePanelUITest, TheBoardHasTheCellsOfThePlayersDeskAndShowsTheSavedParts) {
  bootPanel({part(DetailType::wheel, 0), {}, {}, part(DetailType::engine, 2), {}, part(DetailType::nitro, 1)});
  ASSERT_EQ(panel->myCells.size(), 6u);
  EXPECT_EQ(board(), (std::vector<doubleInt>{part(DetailType::wheel, 0), {}, {}, part(DetailType::engine, 2), {},
                                             part(DetailType::nitro, 1)}));
  // Cell 3 sits above cell 0: rows from the bottom, as on the 3D desk.
  EXPECT_GT(panel->myCells[3].canvasPoint.y, panel->myCells[0].canvasPoint.y);
  EXPECT_FLOAT_EQ(panel->myCells[3].canvasPoint.x, panel->myCells[0].canvasPoint.x);
  EXPECT_NE(engine->findObject("uiDetail3"), nullptr) << "the part in cell 3 carries the cell's name";
  EXPECT_EQ(raised("CHANGE_CELL_DATA"), 0) << "a list of the right length is left alone";
}

TEST_F(MergePanelUITest, ASavedListOfTheWrongLengthIsRepairedOnceAndKeepsItsIndices) {
  struct row {
    std::vector<doubleInt> saved;
    std::vector<doubleInt> shown;
  };
  const doubleInt w = part(DetailType::wheel, 1);
  // The board has six cells. The list of four is filled up with two empty entries at the end, and
  // the list of eight loses its last two, wheels included. Parts within the first six keep their
  // index.
  const row rows[] = {
      {{w, {}, {}, w}, {w, {}, {}, w, {}, {}}},
      {{{}, w, {}, {}, {}, {}, w, w}, {{}, w, {}, {}, {}, {}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.saved.size());
    // Exactly one message per boot is expected, so the lines of the previous row must go first.
    log.clearCaptured();
    bootPanel(r.saved);
    EXPECT_EQ(board(), r.shown);
    EXPECT_EQ(pm->myCells(), r.shown);
    EXPECT_EQ(logged("SAVE DATA INCORECT LENGTH"), 1u);
    // Takes the booted scene down, so the next row builds its own without a second one beside it.
    engine->destroyImmediate(*engine->findObject("game"));
  }
}

TEST_F(MergePanelUITest, ASavedKindBeyondTheLastReadsAsTheLastAndAMissingPictureKeepsItsEntry) {
  auto gs = panelSettings();
  // Removes only the picture name of the level 2 helmet; the part itself remains a valid entry in
  // the save.
  gs->myHelmetLevels[2].helmetUIPrefab.clear();
  // The first entry has x = 2, so level 1, and kind 9, which lies beyond the last kind and is
  // therefore read as a weapon.
  bootPanel({doubleInt(2, 9), part(DetailType::helmet, 2), {}, {}, {}, {}}, gs);
  EXPECT_EQ(board()[0], part(DetailType::weapon, 1));
  EXPECT_FALSE(panel->myCells[1].haveDetail);
  EXPECT_GT(logged("read as weapon"), 0u);
  // A spawn writes the save. If the list were rebuilt from the shown parts alone, the helmet in
  // cell 1 would be lost at this point.
  panel->SpawnDetail();
  EXPECT_EQ(pm->myCells()[1], part(DetailType::helmet, 2)) << "the part without a picture stays in the save";
}

TEST_F(MergePanelUITest, TheCellDebugLineDescribesEveryCell) {
  bootPanel({part(DetailType::engine, 2), {}}, panelSettings({{2.f, 1.f}}));
  // Level 2 is the highest of the small tables: the saved level 3 reads as 2.
  EXPECT_EQ(panel->CellDebug(), "0 - True _ 0 / 2  || 1 - False  || ");
}

// ---- Spawn ----

TEST_F(MergePanelUITest, ASpawnFillsAFreeCellAndSavesAndAFullBoardSpawnsNothing) {
  bootPanel();
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(panel->CheckFreeSpace());
    panel->SpawnDetail();
    EXPECT_EQ(pm->myCells(), board()) << "the save has every spawn at once";
  }
  EXPECT_EQ(partsIn(board()), 6);
  EXPECT_FALSE(panel->CheckFreeSpace());
  EXPECT_FALSE(lobby->CheckFreeSpaceInMerge()) << "the lobby asks the panel";
  // spawnLevel tells which entry of the spawn list comes next, so a refused spawn must not move it
  // on, or the player would lose a part.
  const int spawns = pm->spawnLevel();
  hub.raised.clear();
  panel->SpawnDetail();
  EXPECT_EQ(pm->spawnLevel(), spawns);
  EXPECT_TRUE(hub.raised.empty());
}

TEST_F(MergePanelUITest, TheSpawnButtonEventReachesThePanel) {
  bootPanel();
  // Goes through the event and not through a direct SpawnDetail call, which checks that the panel
  // has subscribed.
  em->InvokeEvent(EventTypes::PRESS_SPAWN_BUTTON);
  EXPECT_EQ(partsIn(board()), 1);
}

// ---- Moving, merging, fitting ----

TEST_F(MergePanelUITest, AReleaseMovesMergesOrReturnsThePart) {
  const doubleInt w0 = part(DetailType::wheel, 0), w2 = part(DetailType::wheel, 2), e1 = part(DetailType::engine, 1);
  struct row {
    const char* what;
    std::vector<doubleInt> before;
    int from, to;
    std::vector<doubleInt> after;
  };
  // Small tables end at level 2, so two wheels of level 2 have nothing to become and stay apart.
  // Two wheels of level 0 leave the source cell empty and put level 1 into the target cell.
  const row rows[] = {
      {"to a free cell", {w0, {}, {}, {}, {}, {}}, 0, 1, {{}, w0, {}, {}, {}, {}}},
      {"onto an equal part", {w0, w0, {}, {}, {}, {}}, 0, 1, {{}, part(DetailType::wheel, 1), {}, {}, {}, {}}},
      {"onto another kind", {w0, e1, {}, {}, {}, {}}, 0, 1, {w0, e1, {}, {}, {}, {}}},
      {"two of the highest level", {w2, w2, {}, {}, {}, {}}, 0, 1, {w2, w2, {}, {}, {}, {}}},
      {"onto its own cell", {w0, {}, {}, {}, {}, {}}, 0, 0, {w0, {}, {}, {}, {}, {}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bootPanel(r.before);
    drag(r.from, cellScreen(r.to));
    // Read before the extra frames, so the save must already hold the outcome while the picture
    // may still be moving. The later checks make sure that settling does not change it.
    EXPECT_EQ(pm->myCells(), r.after) << "saved at the release";
    frames(20);  // past a merge
    EXPECT_EQ(board(), r.after);
    EXPECT_EQ(pm->myCells(), r.after);
    for (size_t i = 0; i < r.after.size(); ++i) {
      const mergeDetailUI* d = panel->myCells[i].myDetail.get();
      if (!d) continue;
      // The part must know its new cell, or the next drag would start from the old index.
      EXPECT_EQ(d->arrNumb, static_cast<int>(i));
      // Converts the picture's position into the space of the container folder, where canvasPoint
      // is given, and allows half a unit of difference.
      const eng::Vec2 at = engine->ui().positionIn(d->gameObject(), *panel->containerFolder).value();
      EXPECT_NEAR(glm::length(at - eng::Vec2(panel->myCells[i].canvasPoint)), 0.f, 0.5f) << "rests in its cell";
    }
    EXPECT_FALSE(panel->inTouch);
    engine->destroyImmediate(*engine->findObject("game"));
  }
}

TEST_F(MergePanelUITest, AMergeRaisesTheUiRefreshAndPopsTheEffect) {
  bootPanel({part(DetailType::nitro, 0), part(DetailType::nitro, 0), {}, {}, {}, {}});
  drag(0, cellScreen(1));
  // Looks at all effects, as it does not matter which one the pool handed out. It has to be
  // checked before the 90 frames further down, after which they are inactive again.
  const bool anyFx = std::any_of(panel->mergeFxObj.begin(), panel->mergeFxObj.end(),
                                 [](eng::GameObject* fx) { return fx->activeSelf(); });
  EXPECT_TRUE(anyFx);
  frames(20);
  EXPECT_EQ(raised("CHANGE_UI"), 1);
  frames(90);
  for (eng::GameObject* fx : panel->mergeFxObj) EXPECT_FALSE(fx->activeSelf()) << "back in the pool";
}

TEST_F(MergePanelUITest, OverTheBoardTheBikeAnswersAndFitsOnlyAPartThatImprovesIt) {
  struct row {
    doubleInt held;
    bool fits;
  };
  // The bike has wheels of level 0 and an engine of level 1. The wheel of level 1 is better and
  // fits; the engine of level 1 is only equal and is refused.
  const row rows[] = {{part(DetailType::wheel, 1), true}, {part(DetailType::engine, 1), false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.held.y);
    bootPanel({{}, {}, {}, r.held, {}, {}});
    // Counts the voices playing the refusal sound. The value taken before the press is subtracted
    // later, so only a sound from this drag counts.
    const auto refusals = [&] { return engine->audio().voicesOf(eng::sfxClip(engine->audio(), eng::Sfx::refused)); };
    const int before = refusals();
    press(cellScreen(3));
    moveTo(bikeScreen());
    // The bike answers where the finger is, and no cell below lights up.
    EXPECT_EQ(layout.bikeAccept->activeSelf(), r.fits);
    EXPECT_EQ(layout.bikeRefuse->activeSelf(), !r.fits);
    // The finger is above the board, so a cell that changed colour here would promise a drop that
    // does not happen.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cellColor(i), panel->defaultCellColor) << i;
    release();
    EXPECT_EQ(refusals() - before, r.fits ? 0 : 1) << "a refusal is heard";
    EXPECT_FALSE(layout.bikeAccept->activeSelf());
    EXPECT_FALSE(layout.bikeRefuse->activeSelf());
    EXPECT_EQ(raised("ADD_DETAIL_TO_BIKE"), r.fits ? 1 : 0);
    // A refused part lands in the top cell nearest to where it was let go.
    EXPECT_EQ(partsIn(pm->myCells()), r.fits ? 0 : 1);
    if (r.fits) {
      EXPECT_EQ(pm->wheelsLevel(), 1);
    }
    engine->destroyImmediate(*engine->findObject("game"));
  }
}

// ---- Highlighting ----

TEST_F(MergePanelUITest, TheCellUnderTheHeldPartSaysWhetherItWouldTakeIt) {
  const doubleInt w0 = part(DetailType::wheel, 0), w2 = part(DetailType::wheel, 2);
  // Cells 0 and 1 hold equal wheels, 2 another kind, 3 and 4 the highest level, and 5 is free, so
  // one board serves all cases. The trash is on from the start.
  bootPanel({w0, w0, part(DetailType::engine, 0), w2, w2, {}}, panelSettings(), true);
  press(cellScreen(0));
  // The mark on possible partners appears with the press, before any movement, and is separate
  // from the colour of the cell under the finger.
  EXPECT_TRUE(panel->myCells[1].selectObj->activeSelf()) << "the equal part's cell is marked";
  EXPECT_FALSE(panel->myCells[2].selectObj->activeSelf());
  struct row {
    const char* what;
    int over;
    eng::Color color;
  };
  const row rows[] = {{"an equal part", 1, panel->selectCellColor},
                      {"another kind", 2, panel->uneableCellColor},
                      {"a free cell", 5, panel->selectCellColor}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    moveTo(cellScreen(r.over));
    EXPECT_EQ(cellColor(r.over), r.color);
    // Each move must also undo the previous highlight, so at most the cell under the part has a
    // colour of its own.
    for (int i = 0; i < 6; ++i) {
      if (i == r.over) continue;
      EXPECT_EQ(cellColor(i), panel->defaultCellColor) << i;
    }
  }
  moveTo(trashScreen());
  EXPECT_TRUE(panel->inTrash);
  EXPECT_EQ(panel->trashImage->color(), panel->selectCellColor);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cellColor(i), panel->defaultCellColor) << i;
  // Drops the wheel from cell 0 into the trash. Cells 3 and 4 are untouched by that and can be
  // used for the next drag.
  release();
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(panel->myCells[static_cast<size_t>(i)].selectObj->activeSelf());
  EXPECT_EQ(panel->trashImage->color(), panel->defaultCellColor);
  // Two of the highest level refuse each other.
  press(cellScreen(3));
  moveTo(cellScreen(4));
  EXPECT_EQ(cellColor(4), panel->uneableCellColor);
  release();
  EXPECT_EQ(pm->myCells()[3], w2);
  EXPECT_EQ(pm->myCells()[4], w2);
}

// ---- Trash ----

TEST_F(MergePanelUITest, TheTrashComesOnceAtMostThreeCellsAreFree) {
  struct row {
    int spawns;
    bool shown;
  };
  // With six cells, two spawns leave four free and the trash stays hidden; the third leaves three
  // and brings it. Six spawns check that filling the board further does not raise the event again.
  for (const row& r : {row{2, false}, row{3, true}, row{6, true}}) {
    SCOPED_TRACE(r.spawns);
    bootPanel();
    for (int i = 0; i < r.spawns; ++i) panel->SpawnDetail();
    EXPECT_EQ(panel->trashAvailable, r.shown);
    EXPECT_EQ(pm->showTrash(), r.shown);
    EXPECT_EQ(raised("ACTIVATE_TRASH true"), r.shown ? 1 : 0) << "raised once";
    frames(30);
    // The trash slides in, so its position is read after 30 frames: x is 0 when shown and the
    // hidden position's x otherwise.
    EXPECT_FLOAT_EQ(panel->trashImage->transform().localPosition().x, r.shown ? 0.f : panel->trashHiddenPosition.x);
    engine->destroyImmediate(*engine->findObject("game"));
  }
}

TEST_F(MergePanelUITest, APartDroppedInTheTrashIsGoneAndCounted) {
  bootPanel({part(DetailType::wheel, 0), part(DetailType::nitro, 0), {}, {}, {}, {}}, panelSettings(), true);
  EXPECT_TRUE(panel->trashAvailable) << "a player who saw the trash has it at once";
  drag(0, trashScreen());
  EXPECT_EQ(pm->deletedDetailsCount(), 1);
  // Only the entry of cell 0 is cleared. The nitro stays at index 1, since the list is not closed
  // up.
  EXPECT_EQ(pm->myCells(), (std::vector<doubleInt>{{}, part(DetailType::nitro, 0), {}, {}, {}, {}}));
  EXPECT_EQ(raised("CHANGE_UI"), 1) << "the spawn button learns of the free cell";
  frames(30);
  EXPECT_EQ(engine->findObject("uiDetail0"), nullptr);
  // The cell's name and the name for a departing picture are both looked up, so a picture that was
  // merely renamed would still be found.
  EXPECT_EQ(engine->findObject("uiDetailLeaving"), nullptr) << "the picture is destroyed after its flight";
}

TEST_F(MergePanelUITest, AReleaseOverAHiddenTrashMovesOrReturnsAsUsual) {
  bootPanel({{}, {}, {}, {}, {}, part(DetailType::wheel, 0)});
  ASSERT_FALSE(panel->trashAvailable);
  // Cell 5 holds the part, and the hidden trash still has a screen position to aim at. Only the
  // number of parts is checked, because the part may either return or move to another cell.
  drag(5, trashScreen());
  EXPECT_EQ(pm->deletedDetailsCount(), 0);
  EXPECT_EQ(partsIn(pm->myCells()), 1);
}

// ---- Faults ----

TEST_F(MergePanelUITest, TrashingTheLastPartLeavesAnEmptyBoardAndClosesItsHint) {
  // A new player: the drop hint is still to come.
  bootPanel({}, panelSettings(), true, [](saveData& d) { d.drop1Tutor = false; });
  panel->SpawnDetail();  // spawn 0 of the small list is a wheel of level 0; the bike's wheels are at 0
  // The spawn picks the cell itself, so the test searches for the part instead of assuming an
  // index.
  const auto it = std::find_if(panel->myCells.begin(), panel->myCells.end(),
                               [](const mergeCellContainerUI& c) { return c.haveDetail; });
  ASSERT_NE(it, panel->myCells.end());
  const int cell = static_cast<int>(it - panel->myCells.begin());
  drag(cell, trashScreen());
  EXPECT_EQ(pm->deletedDetailsCount(), 1);
  // Six default entries: the save keeps one entry per cell even when the board is empty.
  EXPECT_EQ(pm->myCells(), std::vector<doubleInt>(6));
  EXPECT_TRUE(panel->CheckFreeSpace());
  EXPECT_EQ(raised("INCREASE_DELETE_DETAIL_COUNT"), 1);
  EXPECT_EQ(raised("BLOCK_INPUT_TOUCH false"), 1) << "the road hears taps again";
  // Gives the hint time to close before the hand is checked.
  frames(40);
  EXPECT_FALSE(panel->tutorHand->activeSelf());
}

TEST_F(MergePanelUITest, APartInARunningMergeCannotBeTakenToTheTrash) {
  const doubleInt w0 = part(DetailType::wheel, 0);
  bootPanel({w0, w0, {}, {}, {}, {}}, panelSettings(), true);
  // Leaves the merge running in cell 1, with the saved result already decided. Taking either part
  // away now would contradict that save.
  drag(0, cellScreen(1));
  // Within the merge's 0.2 s: either part swinging in cell 1 is pressed and taken to the trash.
  press(cellScreen(1));
  EXPECT_FALSE(panel->inTouch) << "the grab of the part on top is refused";
  // The pointer reaches only the part on top, so the grab by cell index is called directly to
  // cover the other one.
  panel->StartTouchDetail(1);
  EXPECT_FALSE(panel->inTouch) << "the grab of the part below is refused";
  moveTo(trashScreen());
  release();
  frames(20);
  EXPECT_EQ(pm->deletedDetailsCount(), 0);
  EXPECT_EQ(board(), (std::vector<doubleInt>{{}, part(DetailType::wheel, 1), {}, {}, {}, {}}));
  EXPECT_EQ(pm->myCells(), board());
}

TEST_F(MergePanelUITest, ADragEndedWithoutAReleaseOverTheTrashLosesNothing) {
  const doubleInt w0 = part(DetailType::wheel, 0);
  struct row {
    const char* what;
    std::function<void()> interrupt;
  };
  // Four ways in which a drag can end while the part hangs over the trash. None is a release by
  // the player, so none may delete the part.
  const row rows[] = {
      {"the window loses focus", [this] { engine->setFocus(false); }},
      {"the system cancels the touch", [this] { engine->input().touchCancel(0); }},
      {"the lobby hides the panel", [this] { lobby->ActivateLobby(false); }},
      {"an unlock page opens", [this] { em->InvokeEvent(EventTypes::MAKE_RACE_AVAILABLE); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bootPanel({w0, {}, {}, {}, {}, {}}, panelSettings(), true);
    // The finger goes down both as touch 0 and as the pointer, so the row that cancels the touch
    // has one to cancel.
    engine->input().touchDown(0, cellScreen(0));
    press(cellScreen(0));
    ASSERT_TRUE(panel->inTouch);
    moveTo(trashScreen());
    ASSERT_TRUE(panel->inTrash);
    // Cleared once the drag is under way, so the counts below contain only what the interruption
    // and the late release raise.
    hub.raised.clear();
    r.interrupt();
    frames(1);
    EXPECT_FALSE(panel->inTouch);
    // Focus returns and the finger lifts only after the drag has been ended. This late release,
    // still over the trash, must not be taken for a drop.
    engine->setFocus(true);
    engine->input().touchUp(0);
    release();
    frames(10);
    EXPECT_EQ(pm->deletedDetailsCount(), 0);
    EXPECT_EQ(pm->myCells()[0], w0);
    EXPECT_EQ(board()[0], w0);
    EXPECT_EQ(raised("INCREASE_DELETE_DETAIL_COUNT"), 0);
    // At least one is asked for and not exactly one, since lifting the block twice does no harm to
    // the outcome tested here.
    EXPECT_GE(raised("BLOCK_INPUT_TOUCH false"), 1) << "the touch block is lifted";
    EXPECT_EQ(panel->trashImage->color(), panel->defaultCellColor);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cellColor(i), panel->defaultCellColor) << i;
    const eng::GameObject& picture = panel->myCells[0].myDetail->gameObject();
    const eng::Vec2 at = engine->ui().positionIn(picture, *panel->containerFolder).value();
    EXPECT_NEAR(glm::length(at - eng::Vec2(panel->myCells[0].canvasPoint)), 0.f, 0.5f) << "back in its cell";
    engine->destroyImmediate(*engine->findObject("game"));
  }
}

TEST_F(MergePanelUITest, TheListReadsBackAsItWasWritten) {
  // Entry i is cell i for both garages: loading and saving change nothing.
  const std::vector<doubleInt> cells{part(DetailType::helmet, 1), {}, part(DetailType::weapon, 0), {},
                                     part(DetailType::nitro, 2), part(DetailType::wheel, 0)};
  bootPanel(cells);
  EXPECT_EQ(board(), cells);
  drag(1, cellScreen(3));  // an empty cell's press starts nothing
  // The desk level is unchanged, so going through ChangeDesk must give back the same cells in the
  // same order.
  panel->ChangeDesk();
  EXPECT_EQ(board(), cells);
  EXPECT_EQ(pm->myCells(), cells);
}

// ---- Hints ----

TEST_F(MergePanelUITest, ASpawnWithAPartnerThatAlsoFitsRaisesBothHintsAndTheHandShowsTheDrop) {
  // Only a wheel of level 1 in cell 5 is saved, and the merge and first drop hints are still to
  // come. The bike's wheels are at level 0, so a second such wheel could be merged or fitted.
  bootPanel({{}, {}, {}, {}, {}, part(DetailType::wheel, 1)}, panelSettings(), false, [](saveData& d) {
    d.mergeTutor = false;
    d.drop1Tutor = false;
  });
  // Spawn 1 of the small list is a nitro of level 1; make it a wheel of level 1, the partner of cell 5.
  auto merge = std::make_shared<mergeSettingsSO>(*gs->mergeSettings);
  // Overwrites the list entry that the next spawn will use, again on a copy of the settings. It
  // has to be in place before SpawnDetail.
  merge->detailList[static_cast<size_t>(pm->spawnLevel())] = detailContainer(DetailType::wheel, 1);
  gs->mergeSettings.asset = merge;
  panel->SpawnDetail();
  // One event for each hint, as the spawned wheel meets the condition of both.
  EXPECT_EQ(raised("ACTIVATE_WORLD_TUTOR"), 2);
  EXPECT_TRUE(panel->inMergeTutor);
  EXPECT_TRUE(panel->inDrop1Tutor);
  // Both hints are active but there is one hand, and its end point is the bike rather than the
  // partner's cell.
  EXPECT_EQ(panel->tutorPoint2.get(), panel->heroPoint) << "the hand shows the way onto the bike";
  frames(10);
  EXPECT_TRUE(panel->tutorHand->activeSelf());
}
