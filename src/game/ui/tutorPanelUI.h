#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Curve.h"
#include "game/core/Payloads.h"
#include "game/core/gameData.h"

namespace eng {
class GameObject;
class Image;
class Transform;
}  // namespace eng

// The tutorial overlay: one hint at a time over the game. Hints are asked for
// and ended by the hub's tutorial events (the UI manager forwards them); a
// small priority rule decides whether a request replaces the hint on screen:
// the pointer at the race button stays until that button is pressed, and a
// world hint of the garage gives way only to that pointer or to its own end.
// Whether a hint is offered at all is the raisers' business.
class tutorPanelUI : public eng::Component {
 public:
  eng::GameObject* singleHandTutor = nullptr;
  // The single hand's picture, faded in and out.
  eng::Image* singleHandImage = nullptr;
  eng::GameObject* multyHandTutor = nullptr;
  // The tapping hands, faded together.
  std::vector<eng::Image*> multyHandImage;
  eng::GameObject* raceSwipeTutor = nullptr;
  eng::GameObject* raceButtonTutor = nullptr;
  eng::GameObject* spawnButtonTutor = nullptr;
  // Holder of the hand that shows a drag between two points of the 3D world.
  eng::GameObject* worldCanvasObj = nullptr;
  eng::GameObject* worldHand = nullptr;
  eng::Image* worldHandImage = nullptr;
  // The world hand's alpha over one loop, progress 0..1.
  eng::Curve alphaCurve = eng::Curve::constant(1.f);
  // The last world hint request taken.
  worldTutorContainer tutorContainer;
  // A world hand loop may run.
  bool inWorldTutor = false;
  // The camera the world hints are seen through.
  eng::Transform* camTransform = nullptr;
  tutorState myState = tutorState::wait;
  // The running world hand loop.
  eng::RoutineHandle loop;

  static constexpr float kFadeTime = 0.2f;
  // One drag of the world hand, from the part to its target.
  static constexpr float kWorldLoopTime = 2.f;

  void Init(eng::Transform* _cam);
  virtual void ActivateTutor(tutorState _state);
  virtual void ActivateWorldTutor(const std::shared_ptr<worldTutorContainer>& _container);
  virtual void DeactivateTutor(tutorState _state);
  virtual void SetState(tutorState s);

  void SmoothTutorActivation(tutorState _state);
  void SmoothTutorDeactivation(tutorState _state);
  eng::Routine UISmoothAlphaColor(eng::Ref<eng::GameObject> _obj, eng::Ref<eng::Image> _image, float _time,
                                  bool _disapear);
  eng::Routine HandLoopMove(float _time, tutorState _state);

  // The garage hints that point between two parts of the world.
  static bool IsWorldHint(tutorState _state);
  // Where the world hand is over one loop: it rests on the part, drags it across, rests on the target.
  static float HandMoveProgress(float _loopProgress);

  void onEnable() override;

 private:
  void Show(eng::GameObject* _obj, const char* _field, bool _on);
  void HideWorldHint();
  void ShowWorldHint(tutorState _state);
  void StopFades(std::vector<eng::RoutineHandle>& _fades);
  void StartFade(std::vector<eng::RoutineHandle>& _fades, eng::GameObject* _obj, eng::Image* _image, bool _out);
  void PlaceWorldHand(float _loopProgress);
  bool WorldPointOnScreen(const eng::Ref<eng::GameObject>& _point, eng::Vec2& _screen) const;
  std::vector<eng::RoutineHandle> singleFades_;
  std::vector<eng::RoutineHandle> multyFades_;
  std::set<std::string> warned_;
};
