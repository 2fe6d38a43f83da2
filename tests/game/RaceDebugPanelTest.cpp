/*
 * Pins down the race debug panel at three depths: the functions that turn figures and states into
 * text, the panel on a hand-built canvas, and the panel inside the shipped GameCity scene. In the
 * middle group the fixture wires container and row template, a test calls Init with a level, then
 * feeds records and reads the labels back. Row 0 belongs to the hero and row i to rival i - 1, and
 * the expectations lean on that order. The captured log is shared evidence: bad input must be
 * reported, yet not again on each frame.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "content/Content.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/levelManager.h"
#include "game/core/loader.h"
#include "game/progress/dataLoader.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/levelSettingsSO.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/raceDebugEnemyPrefabUI.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/uiManager.h"

namespace {

// Also the stacking step the layout test expects: row i sits at y = -50 * i, so the third rival (i
// = 3) is at -150.
constexpr float kRowHeight = 50.f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A null parent makes a root object, which the bare template further down uses. Callers keep plain
// pointers into the result, so these must not be used once the engine is gone.
eng::GameObject& node(eng::Engine& e, eng::GameObject* parent, const std::string& name) {
  eng::GameObject& o = e.createObject(name, parent);
  o.addComponent<eng::RectTransform>(eng::Vec2(100.f));
  return o;
}

// A row as small as a row can be: three labels and two lights, hung from the container's top.
eng::GameObject& row(eng::Engine& e) {
  eng::GameObject& o = e.createObject("row");
  o.addComponent<eng::RectTransform>(eng::Vec2(400.f, kRowHeight), eng::Vec2(0.5f, 1.f), eng::Vec2(0.5f, 1.f));
  // The component finds its parts through these five pointers, so a part created without being
  // assigned here would stay unknown to the panel. The texts are left unset, which is why a row
  // without a record reads as an empty string.
  auto& r = o.addComponent<raceDebugEnemyPrefabUI>();
  r.nameText = &node(e, &o, "name").addComponent<eng::Text>();
  r.paramsText = &node(e, &o, "params").addComponent<eng::Text>();
  r.stateText = &node(e, &o, "state").addComponent<eng::Text>();
  r.noNitro = &node(e, &o, "noNitro");
  r.inBreak = &node(e, &o, "inBreak");
  return o;
}

// The order of the names is kept, and it later decides the order of the rival rows. Nothing but
// the name is filled in, since the panel tests need no other rival data.
levelSettingsSO levelWith(const std::vector<std::string>& names) {
  levelSettingsSO level;
  for (const std::string& n : names) {
    enemyContainer rival;
    rival.name = n;
    level.levelEnemies.push_back(rival);
  }
  return level;
}

// Run state and the two light flags keep their defaults; a test that cares about them sets them on
// the returned copy.
DebugEnemyParamsContainer record(const std::string& name, float target, float current, float acc, float distance) {
  DebugEnemyParamsContainer c;
  c.name = name;
  c.targetSpeed = target;
  c.curSpeed = current;
  c.acceleration = acc;
  c.distance = distance;
  return c;
}

// Counts matching lines, not matches: the comparison adds 0 or 1 per line, so a line holding the
// text twice still counts once. Lines of any log level are included.
int linesWith(const eng::Log& log, const std::string& text) {
  int n = 0;
  for (const auto& l : log.captured()) n += l.text.find(text) != std::string::npos;
  return n;
}

}  // namespace

// --- Numbers and names ---

TEST(RaceDebugNumbers, WholeNumbersRoundHalvesToEvenAndShowBrokenValuesAsADash) {
  // A half goes to the even neighbour: 41.5 becomes 42 but 40.5 becomes 40, and -2.5 becomes -2.
  // Rounding -0.4 gives a negative zero, which has to print as "0" and not "-0". NaN and both
  // infinities have no whole number, so they show a dash.
  struct Case {
    float value;
    const char* shown;
  };
  const Case cases[] = {
      {41.5f, "42"}, {40.5f, "40"}, {2.5f, "2"},    {3.5f, "4"},     {0.5f, "0"},        {-2.5f, "-2"},
      {-3.5f, "-4"}, {40.2f, "40"}, {12.6f, "13"},  {2.49f, "2"},    {2.51f, "3"},       {0.f, "0"},
      {-0.4f, "0"},  {-0.6f, "-1"}, {-0.f, "0"},    {123456.f, "123456"}, {kNaN, "-"},  {kInf, "-"},
      {-kInf, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(debugWholeNumber(c.value), c.shown) << c.value;
}

// The acceleration of 2.5 is the telling figure: half-to-even gives 2, where rounding halves up
// would give 3. In the second record the NaN distance turns just its own figure into a dash and
// leaves the other three readable.
TEST(RaceDebugNumbers, TheFiguresLineReadsTargetCurrentAccelerationAndDistance) {
  EXPECT_EQ(debugParamsText(record("Rex", 41.5f, 40.2f, 2.5f, 12.6f)), "TS:42 | CS:40 | ACC:2 | D:13");
  EXPECT_EQ(debugParamsText(record("Rex", 1.f, 2.f, 3.f, kNaN)), "TS:1 | CS:2 | ACC:3 | D:-");
}

TEST(RaceDebugNumbers, EveryRunStateHasItsNameAndAStrayValueSaysWhatItIs) {
  EXPECT_EQ(debugStateName(enemyRunState::startRun), "startRun");
  EXPECT_EQ(debugStateName(enemyRunState::run), "run");
  EXPECT_EQ(debugStateName(enemyRunState::attack), "attack");
  EXPECT_EQ(debugStateName(enemyRunState::finish), "finish");
  // The cast produces a value outside the four named states, and the text must then carry the
  // number so that a bad record can be recognised on screen.
  EXPECT_EQ(debugStateName(static_cast<enemyRunState>(9)), "unknown(9)");
}

// --- The panel and its rows ---

class RaceDebugPanel : public EngineTest {
 protected:
  // Init is left to the tests, because each picks its own level and some feed records before any
  // row exists. Container and template have to be in place before Init, which builds no rows if
  // either is missing.
  void SetUp() override {
    eng::GameObject& canvas = engine->createObject("canvas");
    canvas.addComponent<eng::Canvas>();
    eng::GameObject& root = node(*engine, &canvas, "raceDebugPanel");
    panel = &root.addComponent<raceDebugPanelUI>();
    panel->container = &node(*engine, &root, "rows");
    panel->debugEnemyPrefab = eng::Template("row", row);
  }
  // The checked access throws on a missing row, so a test with too few rows fails there and does
  // not read past the end.
  raceDebugEnemyPrefabUI& at(size_t i) const { return *panel->debugEnemies.at(i); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const raceDebugEnemyPrefabUI* r : panel->debugEnemies) out.push_back(r->nameText->text);
    return out;
  }
  // Lists the figures in row order, hero first, whichever order the records arrived in.
  std::vector<std::string> params() const {
    std::vector<std::string> out;
    for (const raceDebugEnemyPrefabUI* r : panel->debugEnemies) out.push_back(r->paramsText->text);
    return out;
  }
  raceDebugPanelUI* panel = nullptr;
};

TEST_F(RaceDebugPanel, InitBuildsTheHeroFirstWithoutAStateThenEveryRivalByNameStackedDown) {
  panel->Init(levelWith({"Rex", "Mia", "Olaf"}));
  // The size has to be asserted first, as the loop below indexes rows and children up to 3.
  ASSERT_EQ(panel->debugEnemies.size(), 4u);
  EXPECT_EQ(names(), (std::vector<std::string>{"HERO", "Rex", "Mia", "Olaf"}));
  ASSERT_EQ(panel->container->childCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    raceDebugEnemyPrefabUI& r = at(i);
    // The list and the container's children must agree index by index; otherwise a record would
    // fill one row while the layout shows it in another place.
    EXPECT_EQ(&r.gameObject(), &panel->container->child(i));
    // The hero's label object is switched off, not just left blank, while its row stays in place.
    EXPECT_EQ(r.stateText->gameObject().activeSelf(), i != 0) << "only the rivals have a run state";
    EXPECT_FALSE(r.noNitro->activeSelf());
    EXPECT_FALSE(r.inBreak->activeSelf());
    EXPECT_FLOAT_EQ(r.transform().localPosition().y, -kRowHeight * static_cast<float>(i));
  }
  EXPECT_EQ(log.captured().size(), 0u);
}

TEST_F(RaceDebugPanel, TheExampleRivalShowsItsRoundedFiguresAndState) {
  panel->Init(levelWith({"Rex"}));
  DebugEnemyParamsContainer rex = record("Rex", 41.5f, 40.2f, 2.5f, 12.6f);
  rex.myState = enemyRunState::attack;
  panel->UpdateEnemyParams({rex});
  // The rival was updated first, yet the hero's figures come first in the expected list, because
  // rows and not calls set the order. 55.5 rounds to the even 56 and 100.4 to 100.
  panel->UpdateHeroParams(record("HERO", 60.f, 55.5f, 3.f, 100.4f));
  EXPECT_EQ(params(), (std::vector<std::string>{"TS:60 | CS:56 | ACC:3 | D:100", "TS:42 | CS:40 | ACC:2 | D:13"}));
  EXPECT_EQ(at(1).stateText->text, "attack");
  EXPECT_FALSE(at(0).stateText->gameObject().activeSelf()) << "a hero record never brings the state back";
  EXPECT_EQ(log.captured().size(), 0u);
}

TEST_F(RaceDebugPanel, TheLightsFollowTheFlagsOfEachRecord) {
  struct Case {
    bool noNitro;
    bool inBreak;
  };
  panel->Init(levelWith({"Rex"}));
  // The last case switches both lights off after they were on, so lights that could be lit but not
  // cleared would fail here.
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.noNitro) + " " + std::to_string(c.inBreak));
    DebugEnemyParamsContainer rex = record("Rex", 1.f, 1.f, 1.f, 1.f);
    rex.noNitro = c.noNitro;
    rex.inBreak = c.inBreak;
    panel->UpdateEnemyParams({rex});
    DebugEnemyParamsContainer hero = record("HERO", 1.f, 1.f, 1.f, 1.f);
    // The hero gets the opposite flag in each case, so a light written to the wrong row cannot
    // pass by coincidence.
    hero.noNitro = !c.noNitro;
    panel->UpdateHeroParams(hero);
    EXPECT_EQ(at(1).noNitro->activeSelf(), c.noNitro);
    EXPECT_EQ(at(1).inBreak->activeSelf(), c.inBreak);
    EXPECT_EQ(at(0).noNitro->activeSelf(), !c.noNitro) << "the hero's lights are its own";
    EXPECT_FALSE(at(0).inBreak->activeSelf());
  }
}

TEST_F(RaceDebugPanel, ASecondInitReplacesTheRowsInsteadOfStackingThem) {
  panel->Init(levelWith({"Rex", "Mia", "Olaf"}));
  panel->Init(levelWith({"Ada"}));
  // A frame runs before the children are counted, so that removal of the old rows may wait until
  // the end of a frame.
  frames(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"HERO", "Ada"}));
  EXPECT_EQ(panel->container->childCount(), 2u);
  // Ada takes the first rival's slot at -50. Had the new rows been stacked under the four old
  // ones, she would be far lower.
  EXPECT_FLOAT_EQ(at(1).transform().localPosition().y, -kRowHeight);
}

TEST_F(RaceDebugPanel, RecordsForMoreOrFewerRivalsFillTheRowsThatMatchAndWarnOnce) {
  panel->Init(levelWith({"Rex", "Mia"}));
  const std::vector<DebugEnemyParamsContainer> three = {record("Rex", 1.f, 1.f, 1.f, 1.f),
                                                        record("Mia", 2.f, 2.f, 2.f, 2.f),
                                                        record("Olaf", 3.f, 3.f, 3.f, 3.f)};
  // Rex and Mia fill the two rows and Olaf's record is dropped. The same list goes in twice to
  // show that a repeated mismatch adds no second warning.
  panel->UpdateEnemyParams(three);
  panel->UpdateEnemyParams(three);
  EXPECT_EQ(params(), (std::vector<std::string>{"", "TS:1 | CS:1 | ACC:1 | D:1", "TS:2 | CS:2 | ACC:2 | D:2"}));
  // Too few records is a mismatch as well, so with the two calls above there are three, and still
  // one warning in total. The empty first entry is the hero's row, which got no record here.
  panel->UpdateEnemyParams({record("Rex", 7.f, 7.f, 7.f, 7.f)});
  EXPECT_EQ(params(), (std::vector<std::string>{"", "TS:7 | CS:7 | ACC:7 | D:7", "TS:2 | CS:2 | ACC:2 | D:2"}))
      << "a row without a record keeps what it showed";
  EXPECT_EQ(linesWith(log, "rival records for 2 rival rows"), 1);
}

// Rex has two bad figures in each record and is fed three times, yet gives one warning; the hero
// has its own. One racer's warning must therefore not silence another's, and several bad figures
// in a record count as one event.
TEST_F(RaceDebugPanel, AFigureThatIsNotANumberShowsADashAndWarnsOncePerRacer) {
  panel->Init(levelWith({"Rex"}));
  for (int frame = 0; frame < 3; ++frame) {
    panel->UpdateEnemyParams({record("Rex", kNaN, 10.f, kInf, 5.f)});
    panel->UpdateHeroParams(record("HERO", 10.f, 10.f, 10.f, -kInf));
  }
  EXPECT_EQ(params(), (std::vector<std::string>{"TS:10 | CS:10 | ACC:10 | D:-", "TS:- | CS:10 | ACC:- | D:5"}));
  EXPECT_EQ(linesWith(log, "Rex has a figure that is not a finite number"), 1);
  EXPECT_EQ(linesWith(log, "HERO has a figure that is not a finite number"), 1);
}

// With no rows, Init never having run, both update calls must return without touching a row. The
// hero and the rivals are reported separately, each once over two frames.
TEST_F(RaceDebugPanel, RecordsBeforeAnyRowsAreDroppedWithOneWarningEach) {
  for (int frame = 0; frame < 2; ++frame) {
    panel->UpdateHeroParams(record("HERO", 1.f, 1.f, 1.f, 1.f));
    panel->UpdateEnemyParams({record("Rex", 1.f, 1.f, 1.f, 1.f)});
  }
  EXPECT_TRUE(panel->debugEnemies.empty());
  EXPECT_EQ(linesWith(log, "a hero record came before the panel was built"), 1);
  EXPECT_EQ(linesWith(log, "1 rival records for 0 rival rows"), 1);
}

TEST_F(RaceDebugPanel, AMissingContainerOrARowTemplateWithoutItsPartsBuildsNoRows) {
  struct Case {
    const char* what;
    bool container;
    eng::Template rowTemplate;
    const char* error;
  };
  const Case cases[] = {
      {"no container", false, eng::Template("row", row), "no row container or template"},
      {"no template", true, eng::Template(), "no row container or template"},
      {"a bare template", true, eng::Template("bare", [](eng::Engine& e) -> eng::GameObject& {
         return node(e, nullptr, "bare");
       }),
       "builds no raceDebugEnemyPrefabUI"},
  };
  // Kept aside because the first case sets the panel's own pointer to null, while the child count
  // below still needs the real container.
  eng::GameObject* rows = panel->container;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two cases expect the same message, so each has to start from an empty log for its count of
    // one to mean anything.
    log.clearCaptured();
    panel->container = c.container ? rows : nullptr;
    panel->debugEnemyPrefab = c.rowTemplate;
    panel->Init(levelWith({"Rex"}));
    // The bare template does create an object before its missing component can be noticed. That
    // object must be gone again after this frame, or the container would keep a child that is not
    // in the list.
    frames(1);
    EXPECT_TRUE(panel->debugEnemies.empty());
    EXPECT_EQ(rows->childCount(), 0u) << "a half-built row is not left behind";
    EXPECT_EQ(linesWith(log, c.error), 1);
  }
}

// --- In the real game scene ---

// The shipped game scene with the debug setting on or off, booted on the first level and switched into its race.
class RaceDebugScene : public EngineTest {
 protected:
  // Both classes are reset through static calls, so their state outlives a single test. Clearing
  // it here keeps an earlier test from influencing the boot.
  void SetUp() override {
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
    assets = content::readAssets(MOTOMERGE_ASSETS, log);
  }
  // The engine goes first, so that scene objects are destroyed before the static state they may
  // use is cleared.
  void TearDown() override {
    engine.reset();
    AnalyticsManager::ResetForTests();
    loader::ResetForTests();
  }
  // The order matters: the setting and the first-start save must be in place before the scene
  // loads, since the booted scene picks its level from that save. The panel's visibility is
  // sampled in the lobby, before ActivateRace can change it.
  void bootIntoRace(bool debugOn) {
    assets.gameplay->showRaceEnemyDebugPanel = debugOn;
    ASSERT_TRUE(dataLoader(platform, log).WriteToJson(assets.gameplay->saveDebug->firstStart()));
    content::registerAll(*engine, assets);
    ASSERT_TRUE(engine->scenes().loadSceneNow("GameCity"));
    frames(2);
    auto managers = engine->findComponents<uiManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    um = managers.front();
    ASSERT_NE(um->curLevel, nullptr);
    shownInLobby = um->raceDebugPanel->gameObject().activeInHierarchy();
    um->lm->ActivateRace();
    frames(3);
  }
  content::Assets assets;
  uiManager* um = nullptr;
  // Starts as true so that a boot which stops before taking the sample fails the lobby checks and
  // does not pass them by default.
  bool shownInLobby = true;
};

TEST_F(RaceDebugScene, WithTheSettingOffThePanelIsNeverBuiltOrShownAndHearsNoRecord) {
  bootIntoRace(false);
  raceDebugPanelUI& panel = *um->raceDebugPanel;
  EXPECT_FALSE(shownInLobby);
  EXPECT_FALSE(panel.gameObject().activeInHierarchy());
  EXPECT_TRUE(panel.debugEnemies.empty());
  // A wired container makes the next check meaningful: zero children then means that no rows were
  // built, not that there was nowhere to put them.
  ASSERT_NE(panel.container, nullptr);
  EXPECT_EQ(panel.container->childCount(), 0u);
  // A record reaching a panel without rows would say so.
  EXPECT_EQ(linesWith(log, "raceDebugPanelUI"), 0);
}

TEST_F(RaceDebugScene, WithTheSettingOnEveryRacerOfTheLevelHasARowFilledEveryFrame) {
  bootIntoRace(true);
  raceDebugPanelUI& panel = *um->raceDebugPanel;
  EXPECT_FALSE(shownInLobby);
  EXPECT_TRUE(panel.gameObject().activeInHierarchy());
  const auto& rivals = um->curLevel->levelEnemies;
  // One row per rival plus the hero; row i is therefore compared with rivals[i - 1] below.
  ASSERT_EQ(panel.debugEnemies.size(), rivals.size() + 1);
  for (size_t i = 0; i < panel.debugEnemies.size(); ++i) {
    SCOPED_TRACE(i);
    const raceDebugEnemyPrefabUI& r = *panel.debugEnemies[i];
    ASSERT_TRUE(r.nameText && r.paramsText && r.stateText && r.noNitro && r.inBreak) << "the row template is wired";
    EXPECT_EQ(r.nameText->text, i == 0 ? std::string("HERO") : rivals[i - 1].name);
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // prefix test. A row that never got a record has no such prefix and fails.
    EXPECT_EQ(r.paramsText->text.rfind("TS:", 0), 0u) << r.paramsText->text;
    EXPECT_EQ(r.stateText->gameObject().activeSelf(), i != 0);
    if (i > 0) {
      EXPECT_FALSE(r.stateText->text.empty());
    }
  }
  EXPECT_EQ(linesWith(log, "raceDebugPanelUI"), 0);
}
