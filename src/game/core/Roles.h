#pragma once
// Roles a game component plays in the scene boot. C++ has no field
// attributes, so each element lists its injected fields in injectFields():
//
//   void injectFields(Injector& in) override { in(em); in(pm); in(lm); }
//
// A class derived from another element calls its base's injectFields first,
// so fields declared in base classes are filled too.
#include <any>

class Injector;

class iBaseGameElement {
 public:
  virtual ~iBaseGameElement() = default;
  virtual void injectFields(Injector&) {}
};

class iBaseGameModule : public iBaseGameElement {
 public:
  virtual void Init() = 0;
};

class iBaseGameCommand : public iBaseGameElement {
 public:
  virtual void Invoke() = 0;
};

class iBaseGameEventCommand : public iBaseGameElement {
 public:
  virtual void Invoke(const std::any& _data) = 0;
};
