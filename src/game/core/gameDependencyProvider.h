#pragma once
#include <map>
#include <typeindex>

#include "game/core/gameContext.h"

namespace eng {
class GameObject;
}

// Does the whole boot of a game scene: indexes the registrations, fills the
// injected fields of every element below the bootstrap object (inactive ones
// too), runs the modules' Init in registration order, then binds commands.
class gameDependencyProvider {
 public:
  gameDependencyProvider(gameContext& _context, eng::GameObject& _obj);

  template <class T>
  T* Inject(T* dependant);
  // The object registered under exactly T; throws std::invalid_argument
  // "Type is not a dependency: T" when there is none.
  template <class T>
  T* Get() {
    return static_cast<T*>(Get(std::type_index(typeid(T))));
  }

 private:
  void* Get(const std::type_index& type);
  std::map<std::type_index, gameDependency> dependencies;
  std::map<std::type_index, void*> singletons;
};

// Hands an element's injected fields their registered objects.
class Injector {
 public:
  explicit Injector(gameDependencyProvider& p) : provider_(p) {}
  template <class T>
  void operator()(T*& field) {
    field = provider_.Get<T>();
  }

 private:
  gameDependencyProvider& provider_;
};

template <class T>
T* gameDependencyProvider::Inject(T* dependant) {
  Injector in(*this);
  dependant->injectFields(in);
  return dependant;
}
