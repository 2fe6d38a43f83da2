/*
 * Checks that a curve, read from JSON or built in code, evaluates and wraps as expected, refuses
 * bad keys and survives a round trip. JSON fixtures go through load(), which reports a refusal,
 * and evaluate() is then compared with values worked out by hand from the Hermite formula.
 * Refusals are judged by their message, which has to name the field at fault. The last test nests
 * a curve in a settings record, so that path gains the record's own prefix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/math/Curve.h"

using namespace eng;

namespace {

// A hint hand's alpha over one loop: fades in, holds, fades out.
const char* kAlphaFixture = R"({
  "keys": [
    {"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0},
    {"time": 0.2, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
    {"time": 0.8, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
    {"time": 1.0, "value": 0.0, "inTangent": 0.0, "outTangent": 0.0}
  ]
})";

// A motion profile that leaves fast (slope 2) and lands flat, repeating.
const char* kMotionFixture = R"({
  "keys": [
    {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
    {"time": 1, "value": 0, "inTangent": 0, "outTangent": 0}
  ],
  "preWrap": "clamp",
  "postWrap": "loop"
})";

// A straight ramp written by hand: Hermite with matching slopes is the line itself.
const char* kRampFixture = R"({
  "keys": [
    {"time": 1, "value": 10, "inTangent": 5, "outTangent": 5},
    {"time": 3, "value": 20, "inTangent": 5, "outTangent": 5}
  ],
  "preWrap": "pingPong",
  "postWrap": "pingPong"
})";

struct HandSettings {
  float loopSeconds = 2.f;
  Curve alpha = Curve::constant(1.f);
  template <class V>
  void fields(V& v) {
    v("loopSeconds", loopSeconds);
    v("alpha", alpha);
  }
};

// A refused text fails the calling test through a non-fatal check, and the test goes on with an
// empty curve. That curve evaluates to 0, so cases expecting 0 still match after such a failure.
Curve load(const char* text) {
  std::string error;
  auto c = Curve::fromJsonText(text, &error);
  EXPECT_TRUE(c) << error;
  return c ? *c : Curve();
}

}  // namespace

TEST(CurveTest, EvaluatesAtKeysBetweenThemAndBeyondThem) {
  struct Case {
    const char* what;
    const char* fixture;
    float t;
    float expected;
  };
  // Wrapping is measured from the first key, not from time zero. The ramp spans 1 to 3, so 3.5 is
  // 0.5 past the end and reads at 2.5: 10 + 1.5 * 5 = 17.5. At 5.5 the offset of 4.5 loses one
  // there-and-back of 4, reads at 1.5 and gives 12.5.
  const std::vector<Case> cases = {
      {"alpha at its first key", kAlphaFixture, 0.f, 0.f},
      {"alpha at a middle key", kAlphaFixture, 0.2f, 1.f},
      {"alpha held between flat keys", kAlphaFixture, 0.5f, 1.f},
      {"alpha half way up (smoothstep)", kAlphaFixture, 0.1f, 0.5f},
      {"alpha a quarter into the rise", kAlphaFixture, 0.05f, 0.15625f},  // 3s^2 - 2s^3 at s = 0.25
      {"alpha half way down", kAlphaFixture, 0.9f, 0.5f},
      {"alpha clamped before", kAlphaFixture, -3.f, 0.f},
      {"alpha clamped after", kAlphaFixture, 7.f, 0.f},
      {"motion pushed by its out tangent", kMotionFixture, 0.5f, 0.25f},  // h10(0.5) * 1 s * 2
      {"motion near its start", kMotionFixture, 0.25f, 2.f * (0.015625f - 0.125f + 0.25f)},
      {"motion looped once", kMotionFixture, 1.5f, 0.25f},
      {"motion looped many times", kMotionFixture, 10.5f, 0.25f},
      {"motion clamped before", kMotionFixture, -0.5f, 0.f},
      {"ramp on the line", kRampFixture, 1.5f, 12.5f},
      {"ramp at its end", kRampFixture, 3.f, 20.f},
      {"ramp ping-pongs back after its end", kRampFixture, 3.5f, 17.5f},
      {"ramp ping-pongs forward again", kRampFixture, 5.5f, 12.5f},
      {"ramp mirrors before its start", kRampFixture, 0.5f, 12.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(load(c.fixture).evaluate(c.t), c.expected, 1e-5f);
  }
}

TEST(CurveTest, FewKeysAndOddTimesHaveAnAnswer) {
  EXPECT_EQ(Curve().evaluate(0.3f), 0.f);
  // Steep, opposite tangents show that a lone key ignores its slopes, and the loop mode shows that
  // a span of zero length still gives an answer.
  Curve one = load(R"({"keys": [{"time": 2, "value": 0.7, "inTangent": 9, "outTangent": -9}],
                      "postWrap": "loop"})");
  for (float t : {-100.f, 0.f, 2.f, 2.5f, 1e6f}) EXPECT_FLOAT_EQ(one.evaluate(t), 0.7f) << t;
  EXPECT_FLOAT_EQ(Curve::constant(0.4f)(12.f), 0.4f);

  Curve loop = load(kMotionFixture);
  // Neither time can be wrapped into the span; both must give 0, the value of this curve's first
  // key and of its last.
  EXPECT_EQ(loop.evaluate(std::numeric_limits<float>::quiet_NaN()), 0.f);
  EXPECT_EQ(loop.evaluate(std::numeric_limits<float>::infinity()), 0.f);
  EXPECT_NEAR(Curve::linear(0.f, 2.f, 4.f, 10.f).evaluate(1.f), 4.f, 1e-5f);
  EXPECT_NEAR(Curve::easeInOut(0.f, 0.f, 2.f, 1.f).evaluate(0.5f), 0.15625f, 1e-5f);
}

TEST(CurveTest, BadCurvesAreRefusedWithTheFieldNamed) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;  // must appear in the message
  };
  // The index in a message is zero-based and names the later key of a bad pair: times 0, 1, 0.5
  // blame keys[2], and two keys at time 1 blame keys[1]. 1e300 fits a double but not a float, so
  // it is valid JSON and still refused.
  const std::vector<Case> cases = {
      {"not JSON", "{\"keys\": [", "not JSON"},
      {"not an object", "[1, 2]", "expected a curve object"},
      {"no keys", R"({"postWrap": "loop"})", "keys: missing"},
      {"keys not a list", R"({"keys": 3})", "keys: expected an array"},
      {"no key at all", R"({"keys": []})", "keys: a curve needs at least one key"},
      {"a key without a value", R"({"keys": [{"time": 0, "inTangent": 0, "outTangent": 0}]})",
       "keys[0].value: missing"},
      {"a tangent as text", R"({"keys": [{"time": 0, "value": 1, "inTangent": "flat", "outTangent": 0}]})",
       "keys[0].inTangent: expected a number"},
      {"a key that is a number", R"({"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, 5]})",
       "keys[1]: expected an object"},
      {"an unknown field in a key",
       R"({"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0, "weight": 1}]})",
       "keys[0].weight: unknown key"},
      {"an unknown field in the curve",
       R"({"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}], "wrap": "loop"})", "wrap: unknown key"},
      {"an unknown wrap mode", R"({"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}],
          "postWrap": "bounce"})",
       "postWrap: \"bounce\" is not a wrap mode"},
      {"a wrap mode as a number", R"({"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}],
          "preWrap": 1})",
       "preWrap: expected a string"},
      {"keys out of order", R"({"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
          {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0},
          {"time": 0.5, "value": 1, "inTangent": 0, "outTangent": 0}]})",
       "keys[2].time: 0.5"},
      {"two keys at one time", R"({"keys": [{"time": 1, "value": 0, "inTangent": 0, "outTangent": 0},
          {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]})",
       "keys[1].time: 1"},
      {"a value beyond float", R"({"keys": [{"time": 0, "value": 1e300, "inTangent": 0, "outTangent": 0}]})",
       "keys[0].value: number out of float range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so an earlier message can't satisfy the search below.
    std::string error;
    EXPECT_FALSE(Curve::fromJsonText(c.text, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(CurveTest, KeysBuiltInCodeAreCheckedToo) {
  EXPECT_TRUE(Curve::linear(0.f, 0.f, 1.f, 1.f).valid());
  // rfind from position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the message free.
  EXPECT_EQ(Curve({{0.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}}).problem().rfind("keys[1].time: ", 0), 0u);
  Curve nan({{0.f, std::nanf(""), 0.f, 0.f}});
  EXPECT_EQ(nan.problem(), "keys[0].value: not a finite number");
  // Unusable keys read as the first key rather than as a broken spline.
  Curve backwards({{1.f, 5.f, 0.f, 0.f}, {0.f, 9.f, 0.f, 0.f}, {2.f, 7.f, 0.f, 0.f}});
  EXPECT_FALSE(backwards.valid());
  // 5 belongs to the key listed first, not to the earliest in time, which holds 9.
  for (float t : {-1.f, 0.5f, 1.5f, 3.f}) EXPECT_EQ(backwards.evaluate(t), 5.f) << t;
}

TEST(CurveTest, RoundTripsAndSitsInASettingsRecord) {
  Curve motion = load(kMotionFixture);
  std::string error;
  auto again = Curve::fromJson(motion.toJsonValue(), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->postWrap(), CurveWrap::Loop);
  ASSERT_EQ(again->keys().size(), 2u);
  EXPECT_EQ(again->keys()[0].outTangent, 2.f);

  HandSettings s;
  std::vector<JsonIssue> issues;
  Json good = Json::parse(std::string(R"({"loopSeconds": 1.5, "alpha": )") + kAlphaFixture + "}");
  ASSERT_TRUE(fromJson(good, s, issues));
  EXPECT_FLOAT_EQ(s.alpha.evaluate(0.1f), 0.5f);

  // A broken curve names its field and leaves the previous curve in place.
  Json bad = Json::parse(R"({"loopSeconds": 1.5, "alpha": {"keys": [{"time": 0, "value": 1}]}})");
  EXPECT_FALSE(fromJson(bad, s, issues));
  ASSERT_FALSE(issues.empty());
  // The key lacks both tangents and issues isn't cleared between the two calls, so the last entry
  // is the one checked.
  EXPECT_EQ(issues.back().describe(), "alpha.keys[0].outTangent: missing");
  // Reading the rejected key's value would give 1 here.
  EXPECT_FLOAT_EQ(s.alpha.evaluate(0.1f), 0.5f);
}
