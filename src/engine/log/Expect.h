#pragma once
#include <string_view>

namespace eng {

class Component;
class Log;

// What must hold when the scene is wired as the boot guarantees (an injected
// reference, a template the content always registers). A failed expectation
// is a fault to find, not a case to handle: it logs one error line naming who
// checked and what, tagged with the component's type, in release as in debug:
//   [error] heroRaceSystem: expected mySpline (heroRaceSystem.cpp:212)
// once per tag and place for a log, so a check in a frame's update does not
// flood it, and it is false so the caller can step aside without a crash.
// Where an object can really be absent (a destroyed target, an optional
// panel), a plain `if` says so instead.
bool expectHeld(Log& log, std::string_view tag, bool ok, const char* check, const char* file, int line);
bool expectHeld(const Component& who, bool ok, const char* check, const char* file, int line);

}  // namespace eng

// Inside a component's member: ENG_EXPECT(myHero) is true when it holds.
#define ENG_EXPECT(cond) ::eng::expectHeld(*this, static_cast<bool>(cond), #cond, __FILE__, __LINE__)
// Elsewhere, with the log and the tag given.
#define ENG_EXPECT_IN(log, tag, cond) ::eng::expectHeld((log), (tag), static_cast<bool>(cond), #cond, __FILE__, __LINE__)
