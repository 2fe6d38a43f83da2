#pragma once

namespace eng {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  OutBounce,
};

// Maps linear progress 0..1 to eased progress; 0 -> 0 and 1 -> 1 for every
// ease, with back and elastic eases overshooting in between.
float evaluateEase(Ease e, float t);

}  // namespace eng
