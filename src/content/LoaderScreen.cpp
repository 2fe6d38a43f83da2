/*
 * Assembles the loading scene out of primitives and UI widgets, and separately the privacy consent
 * window. The scene builder sets the 3D stage first, then lays the title, the bar and the cover on
 * one canvas, and hands back pointers to the pieces that change later. Nothing here advances the
 * bar or answers a button: the caller passes the fill and the percentage to the component that
 * loads, and attaches its own listeners to the two consent buttons. The returned pointers don't
 * own anything; the scene objects do.
 */
#include "content/LoaderScreen.h"

#include "content/BikeModel.h"
#include "content/Content.h"
#include "content/Shapes.h"
#include "content/UiWidgets.h"
#include "content/WorldProps.h"
#include "engine/core/Component.h"
#include "engine/fx/Camera.h"
#include "engine/fx/Light.h"
#include "engine/ui/Canvas.h"

namespace content {

using namespace eng;

namespace {

// Turns the bike on its stand at a calm pace, on real time so it keeps
// turning whatever the game's time scale is.
class Turntable : public Component {
 public:
  float degreesPerSecond = 36.f;
  void update() override {
    float dt = engine().time().unscaledDeltaTime();
    // The step is scaled by the frame's time, so the pace doesn't depend on the frame rate: at 36
    // degrees a second a frame of 1/60 s turns 0.6 degrees, and a full turn takes 10 seconds.
    transform().setLocalRotation(transform().localRotation() * angleAxis(degreesPerSecond * dt, axis::up));
  }
};

void stage(Engine& e) {
  GameObject& sun = e.createObject("sun");
  sun.transform().setLocalEulerAngles({48.f, -30.f, 0.f});
  auto& light = sun.addComponent<Light>();
  light.shadowResolution = ShadowResolution::Medium;

  GameObject& camObj = e.createObject("camera");
  camObj.transform().setPosition({0.f, 2.3f, -9.4f});
  camObj.transform().lookAt({0.f, 1.1f, 0.f});
  auto& cam = camObj.addComponent<Camera>();
  cam.fieldOfView = 46.f;
  cam.keepWidthBelowAspect = kPortraitAspect;
  cam.farClip = 120.f;
  cam.background = Color(0.72f, 0.9f, 0.98f, 1.f);

  // The stand, its rim and the bike are all children of this object, so one component turns them
  // together; the floor and the trees stay outside it and keep still.
  GameObject& turntable = e.createObject("turntable");
  turntable.transform().setLocalEulerAngles({0.f, 210.f, 0.f});
  turntable.addComponent<Turntable>();
  part(e, &turntable, "stand", Primitive::Cylinder, Color(0.95f, 0.8f, 0.3f, 1.f), {0.f, -0.1f, 0.f},
       {3.2f, 0.2f, 3.2f});
  part(e, &turntable, "standRim", Primitive::Cylinder, Color(0.85f, 0.45f, 0.15f, 1.f), {0.f, -0.16f, 0.f},
       {3.5f, 0.14f, 3.5f});
  GameObject& bike = buildBike(e, "loaderBike", Color(0.93f, 0.25f, 0.3f, 1.f), Color(1.f, 0.8f, 0.15f, 1.f));
  bike.setParent(&turntable, false);
  part(e, nullptr, "floor", Primitive::Plane, Color(0.6f, 0.82f, 0.52f, 1.f), {0.f, -0.22f, 40.f}, {200.f, 1.f, 200.f});
  // A loose row of trees far behind, fading into the haze, gives the stand a place.
  GameObject& grove = e.createObject("grove");
  for (int i = 0; i < 11; ++i) {
    float x = -40.f + 8.f * static_cast<float>(i);
    // The depth steps through 52, 70 and 61 as i grows, so neighbours never stand in line: tree 1
    // is at x = -32, z = 70. Even the farthest row is about 80 from the camera, well inside the
    // far clip of 120.
    float z = 52.f + 9.f * static_cast<float>((i * 5) % 3);
    roundTree(e, grove, {x, -0.2f, z}, 1.4f + 0.3f * static_cast<float>(i % 3));
  }
}

void progressBar(Engine& e, GameObject& canvas, LoaderScreen& s) {
  GameObject& bar = uiGroup(e, canvas, "loadBar", {800.f, 200.f}, {0.5f, 0.f}, {0.f, 330.f});
  label(e, bar, "loadCaption", {800.f, 70.f}, {0.5f, 1.f}, {0.f, -30.f}, "LOADING", 52.f);
  Image& track =
      decor(e, bar, "loadTrack", {780.f, 84.f}, {0.5f, 0.f}, {0.f, 62.f}, Color(0.1f, 0.14f, 0.26f, 0.8f), "rounded");
  // 24 smaller than the track both ways, which leaves an even 12 border around a full bar.
  s.fillImage =
      &decor(e, track.gameObject(), "loadFill", {756.f, 60.f}, {0.5f, 0.5f}, Vec2(0.f), palette::gold, "rounded");
  s.fillImage->fillMethod = FillMethod::Horizontal;
  s.fillImage->setFillAmount(0.f);
  // A child of the track, not of the fill, and created after it. Its starting text agrees with the
  // empty fill set above.
  s.fillText = &label(e, track.gameObject(), "loadPercent", {756.f, 84.f}, {0.5f, 0.5f}, {0.f, 2.f}, "0%", 50.f);
}

}  // namespace

LoaderScreen buildLoaderScreen(Engine& e, bool returning) {
  stage(e);
  LoaderScreen s;
  GameObject& canvas = e.createObject("ui");
  // The title and the bar frame the 3D bike, whose size follows the screen's
  // height: match the height so they keep their places around it on any
  // screen (the widest line still fits a 9:20 phone with a margin).
  canvas.addComponent<Canvas>().matchWidthOrHeight = 1.f;
  shadowedLabel(e, canvas, "titleMoto", {1000.f, 250.f}, {0.5f, 1.f}, {0.f, -360.f}, "MOTO", 215.f, palette::white);
  shadowedLabel(e, canvas, "titleMerge", {1000.f, 250.f}, {0.5f, 1.f}, {0.f, -580.f}, "MERGE", 215.f, palette::gold);
  progressBar(e, canvas, s);
  // Created last on the canvas so that it lies over the title and the bar; a new element added
  // after it would show through the black.
  s.returnCover = &screenLayer(e, canvas, "loaderCover", Color(0.f, 0.f, 0.f, 1.f)).gameObject();
  s.returnCover->setActive(returning);
  return s;
}

ConsentWindow buildConsentWindow(Engine& e, GameObject& owner) {
  ConsentWindow w;
  GameObject& canvasObj = e.createObject("consentCanvas", &owner);
  portraitCanvas(canvasObj).sortingOrder = 10;
  w.window = &uiFill(e, canvasObj, "gdprWindow");
  screenLayer(e, *w.window, "gdprDim", uiColor::dim);
  GameObject& c = card(e, *w.window, "gdprCard", {920.f, 860.f}, {0.5f, 0.5f}, Vec2(0.f), uiColor::card);
  shadowedLabel(e, c, "gdprTitle", {860.f, 130.f}, {0.5f, 1.f}, {0.f, -110.f}, "YOUR PRIVACY", 84.f, palette::white);
  label(e, c, "gdprBody", {820.f, 300.f}, {0.5f, 0.5f}, {0.f, 70.f},
        "We count game events such as\nlevels played, to balance\nthe game. Nothing else.", 48.f,
        Color(1.f, 1.f, 1.f, 0.9f));
  w.accept = &chunkyButton(e, c, "gdprAccept", {560.f, 150.f}, {0.5f, 0.f}, {0.f, 230.f}, uiColor::race);
  label(e, w.accept->gameObject(), "caption", {540.f, 120.f}, {0.5f, 0.5f}, {0.f, 10.f}, "ACCEPT", 64.f);
  w.privacy = &chunkyButton(e, c, "gdprPrivacy", {460.f, 90.f}, {0.5f, 0.f}, {0.f, 80.f}, uiColor::income);
  label(e, w.privacy->gameObject(), "caption", {440.f, 80.f}, {0.5f, 0.5f}, {0.f, 6.f}, "PRIVACY POLICY", 40.f);
  // Only the window is switched off, not the canvas above it, so showing it again takes a single
  // setActive on the returned window.
  w.window->setActive(false);
  return w;
}

}  // namespace content
