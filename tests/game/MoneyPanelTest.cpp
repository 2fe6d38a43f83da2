/*
 * Drives the lobby and race money counters of a booted game and checks what the player would see:
 * the shortened amount, the pulse, the "+" labels and the income bar. Tests mostly feed a new
 * total and a gain through um, step time with frames(), then read text, scale and active flags
 * back from the panels. Time moves only through frames(), so gains made between two calls fall in
 * the same instant.
 */
#include <cmath>
#include <string>
#include <vector>

#include "MergePanelsFixture.h"

class MoneyPanel : public MergePanelsTest {
 protected:
  float pulseScale() const { return lobbyMoney->moneyParent->transform().localScale().x; }
  // Returns the labels in pool order, which lets a test match the first gain to the first label.
  // The pointers stay owned by the panel.
  std::vector<eng::Text*> activePopUps(const moneyPanelUI& m) const {
    std::vector<eng::Text*> out;
    for (eng::Text* t : m.textPool)
      if (t->gameObject().activeSelf()) out.push_back(t);
    return out;
  }
};

TEST_F(MoneyPanel, TheCounterShowsTheMoneyAsThePlayerReadsIt) {
  bootReal();
  EXPECT_EQ(lobbyMoney->moneyText->text, "40") << "Init writes the starting money";
  struct moneyRow {
    int32_t money;
    const char* shown;
  };
  // Amounts are cut, not rounded, to one decimal: 4,560,000 is 4.56M and must read 4.5M, where
  // rounding would give 4.6M. 999 is the last value shown in full here.
  const moneyRow rows[] = {{0, "0"}, {999, "999"}, {12345, "12.3K"}, {4'560'000, "4.5M"}};
  for (const moneyRow& r : rows) {
    setMoney(r.money);
    EXPECT_EQ(lobbyMoney->moneyText->text, r.shown) << r.money;
  }
  EXPECT_EQ(raceMoney->moneyText->text, "") << "the race counter is only written by the race";
}

TEST_F(MoneyPanel, AGainPulsesTheCounterTo110PercentAndBack) {
  bootReal();
  frames(45);  // past the opening fade
  um->IncreaseLobbyMoney(65, 25);
  EXPECT_EQ(lobbyMoney->moneyText->text, "65");
  // Index 0 is the scale before any frame has passed, so index i is the scale after i frames and 6
  // means 6/60 = 0.1 s.
  std::vector<float> scales{pulseScale()};
  for (int i = 0; i < 16; ++i) {
    frames(1);
    scales.push_back(pulseScale());
  }
  size_t peak = 0;
  for (size_t i = 0; i < scales.size(); ++i)
    if (scales[i] > scales[peak]) peak = i;
  // 1/60 s a frame: the top comes 0.1 s in, give or take a frame.
  EXPECT_NEAR(static_cast<double>(peak), 6.0, 1.0);
  // The tolerance is needed because a frame may land just beside the exact top of the pulse.
  EXPECT_NEAR(scales[peak], moneyPanelUI::kPulseScale, 0.02f);
  for (size_t i = 1; i <= peak; ++i) EXPECT_GE(scales[i], scales[i - 1]) << "frame " << i;
  for (size_t i = peak + 1; i < scales.size(); ++i) EXPECT_LE(scales[i], scales[i - 1]) << "frame " << i;
  EXPECT_FLOAT_EQ(scales.back(), 1.f) << "it ends exactly at its own size";
}

TEST_F(MoneyPanel, AGainPopsUpInPlaceAndGoes) {
  bootReal();
  frames(45);
  // Taken before the gain, as the first gain is expected to use the first label in the pool.
  eng::Text& label = *lobbyMoney->textPool[0];
  const eng::Vec3 place = label.transform().localPosition();
  um->IncreaseLobbyMoney(1540, 1500);
  ASSERT_TRUE(label.gameObject().activeSelf());
  EXPECT_EQ(label.text, "+1.5K");
  float biggest = label.transform().localScale().x;
  int frame = 0;
  // The limit of 60 frames ends the loop even if the label never hides. A label that lives half a
  // second leaves it at about 30.
  for (; frame < 60 && label.gameObject().activeSelf(); ++frame) {
    biggest = std::max(biggest, label.transform().localScale().x);
    EXPECT_EQ(label.transform().localPosition(), place) << "the label keeps the place the scene gave it";
    frames(1);
  }
  EXPECT_NEAR(frame, 30, 1) << "half a second";
  EXPECT_GT(biggest, 0.95f);
  EXPECT_EQ(activePopUps(*lobbyMoney).size(), 0u);
}

TEST_F(MoneyPanel, GainsBeyondThePoolShowNoLabelButTheCounterKeepsCount) {
  bootReal();
  frames(45);
  um->ActivateRaceMoney(true);
  // Six coins in quick succession with four labels.
  int32_t total = 100;
  // No frame runs between the gains, so no label can be freed. The total ends at 100 + 1 + 2 + 3 +
  // 4 + 5 + 6 = 121, while only gains 1 to 4 get a label.
  for (int i = 1; i <= 6; ++i) {
    total += i;
    um->IncreaseRaceMoney(total, i);
  }
  std::vector<eng::Text*> busy = activePopUps(*raceMoney);
  ASSERT_EQ(busy.size(), static_cast<size_t>(kPoolSize));
  for (size_t i = 0; i < busy.size(); ++i) EXPECT_EQ(busy[i]->text, "+" + std::to_string(i + 1)) << "in pool order";
  EXPECT_EQ(raceMoney->moneyText->text, "121");
  EXPECT_TRUE(activePopUps(*lobbyMoney).empty()) << "the two counters are separate";
  frames(2);
  EXPECT_GT(raceMoney->moneyParent->transform().localScale().x, 1.f) << "the counter still pulses";
  // With the 2 frames above this makes 42, well past the 30 or so that a label lives.
  frames(40);
  EXPECT_TRUE(activePopUps(*raceMoney).empty());
  um->IncreaseRaceMoney(total + 7, 7);
  EXPECT_EQ(activePopUps(*raceMoney).size(), 1u) << "a freed label is taken again";
}

TEST_F(MoneyPanel, AHiddenCounterTakesTheAmountButKeepsNoAnimationsForLater) {
  bootReal();
  frames(45);
  ASSERT_FALSE(shown(raceMoney));
  // The gain comes while the counter is hidden: the text must change at once, but showing the
  // counter later must not replay the label or the pulse.
  um->IncreaseRaceMoney(30, 30);
  EXPECT_EQ(raceMoney->moneyText->text, "30");
  um->ActivateRaceMoney(true);
  frames(1);
  EXPECT_TRUE(activePopUps(*raceMoney).empty()) << "no pop-up for a gain nobody saw";
  EXPECT_FLOAT_EQ(raceMoney->moneyParent->transform().localScale().x, 1.f);
}

TEST_F(MoneyPanel, TheIncomeFillFollowsTheTimerAndStaysInItsBar) {
  bootReal();
  struct fillRow {
    float progress, fill;
  };
  // Values outside 0 to 1 are clamped, so 1.7 fills the bar and -0.3 empties it. A NaN fails every
  // ordinary comparison, so it has its own row and must give an empty bar.
  const fillRow rows[] = {{0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}, {1.7f, 1.f}, {-0.3f, 0.f}, {std::nanf(""), 0.f}};
  for (const fillRow& r : rows) {
    um->SetMoneyUpdate(r.progress);
    EXPECT_FLOAT_EQ(lobbyMoney->fillImage->fillAmount(), r.fill) << r.progress;
  }
  EXPECT_TRUE(log.contains("income progress is not a number", eng::Log::Level::Warning));
  // The second NaN, after the one in the table, must add no further warning.
  um->SetMoneyUpdate(std::nanf(""));
  int warnings = 0;
  for (const auto& line : log.captured())
    if (line.text.find("income progress is not a number") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1) << "said once, not every frame";
}

TEST_F(MoneyPanel, ACounterWithoutItsLabelStopsTheBootNamingIt) {
  // The hook removes the label reference, and the boot error must then name both the panel and the
  // field.
  buildReal(smallSettings(), [this] { lobbyMoney->moneyText = nullptr; });
  EXPECT_EQ(start->bootError(), "moneyPanelUI: moneyText is not set in the scene");
}
