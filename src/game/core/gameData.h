#pragma once
// The vocabulary every subsystem shares: event kinds, bike part kinds and the
// tutorial states carried by the hint events. Values are fixed (saved and
// sent over the hub as 32-bit integers).
#include <cstdint>

class gameData {
 public:
  enum class EventTypes : int32_t {
    START_PLAY = 0,
    GO_LOBBY = 1,
    GO_RACE = 2,
    UI_BLACKSCREEN = 3,
    ACTIVATE_TUTOR = 4,
    ACTIVATE_WORLD_TUTOR = 5,
    DEACTIVATE_TUTOR = 6,
    BLOCK_INPUT_TOUCH = 7,
    MAKE_RACE_AVAILABLE = 8,
    MAKE_BIKE_AVAILABLE = 9,
    MONEY_CHANGE = 10,
    INCREASE_MAIN_LEVEL = 11,
    INCREASE_SPAWN_DETAIL_COUNT = 12,
    INCREASE_MERGE_DESK_LEVEL = 13,
    INCREASE_DELETE_DETAIL_COUNT = 14,
    CHANGE_UI = 15,
    CHANGE_CELL_DATA = 16,
    PRESS_INCOME_BUTTON = 17,
    PRESS_SPAWN_BUTTON = 18,
    ADD_DETAIL_TO_BIKE = 19,
    FIN_ADD_DETAIL_TO_BIKE = 20,
    ACTIVATE_TRASH = 21,
    RACE_UI_TEXT = 22,
    STOP_RACE_UI_TEXT = 23,
    ACTIVATE_WIN_RACE = 24,
    FINISH_LEVEL = 25,
  };
  static constexpr int32_t kEventTypeCount = 26;

  enum class DetailType : int32_t { wheel = 0, nitro = 1, engine = 2, helmet = 3, weapon = 4 };
  static constexpr int32_t kDetailTypeCount = 5;
};

using EventTypes = gameData::EventTypes;
using DetailType = gameData::DetailType;

// States of the tutorial overlay; the payload of the hint events.
enum class tutorState : int32_t {
  wait = 0,
  singleHand = 1,
  multyHand = 2,
  raceSwipe = 3,
  raceButtonTap = 4,
  mergeDetails = 5,
  drop1Detail = 6,
  drop2Detail = 7,
  spawnDetail = 8,
};

const char* eventName(EventTypes t);
