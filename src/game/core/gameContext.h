/*
 * Holds the records from which a game scene boots: what object stands for which type, which links
 * run at init and which handlers answer which event. A gameContext is filled first, then
 * gameDependencyProvider indexes its dependencies, injects them and calls MakeInit and MakeBind.
 * Apart from the hub, which the context owns, registered objects are held by plain pointer and
 * must outlive it.
 */
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "game/core/Callbacks.h"
#include "game/core/Roles.h"
#include "game/core/eventManager.h"


struct gameDependency {
  std::type_index myType = std::type_index(typeid(void));
  bool isSingleton = true;
  bool startInit = false;
  void* reference = nullptr;
  MethodLink init;  // set when startInit

  // Registration of obj under exactly the type T. startInit needs a module.
  template <class T>
  static gameDependency of(T* obj, bool singleton, bool startInit) {
    gameDependency d;
    d.myType = std::type_index(typeid(T));
    d.isSingleton = singleton;
    d.startInit = startInit;
    // The type is lost here, so the pointer may only be cast back to exactly T; with several
    // bases, a cast to another one could give a wrong address.
    d.reference = obj;
    if (startInit) {
      // T must derive from iBaseGameElement for this to compile; whether it is also a module shows
      // only at run time.
      auto* module = dynamic_cast<iBaseGameModule*>(static_cast<iBaseGameElement*>(obj));
      if (!module) throw std::bad_cast();
      d.init = MethodLink::bind(module, &iBaseGameModule::Init);
    }
    return d;
  }
};

struct gameCommand {
  MethodLink myCommand;
  GameEvent myEvent;
};

class gameDependencyCollection {
 public:
  std::vector<gameDependency> dependencies;
  void Add(const gameDependency& d) { dependencies.push_back(d); }
  auto begin() const { return dependencies.begin(); }
  auto end() const { return dependencies.end(); }
};

class gameInitializeCollection {
 public:
  std::vector<MethodLink> initLinks;
  void Add(const MethodLink& l) { initLinks.push_back(l); }
  void InvokeInit();
};

// Two parallel lists: entry i of myTypes belongs to entry i of myEvents, so both must grow
// together.
class gameBindCollection {
 public:
  std::vector<EventTypes> myTypes;
  std::vector<GameEvent> myEvents;
  void Add(const GameEvent& e, EventTypes t) {
    myEvents.push_back(e);
    myTypes.push_back(t);
  }
};

// All registrations of one game scene, with the event hub it creates itself.
class gameContext : public iBaseGameElement {
 public:
  gameDependencyCollection myCollection;
  gameInitializeCollection myInites;
  gameBindCollection myBindes;
  std::unique_ptr<eventManager> myEventManager;

  gameContext();
  void AddDependency(const gameDependency& _dependency);
  void AddCommand(const gameCommand& _command);
  void BindCommandWithEvent(const gameCommand& _command, EventTypes _eventType);
  void MakeInit();
  void MakeBind();
  gameDependencyCollection& GetCollection() { return myCollection; }

 private:
  void AddInitMethod(const MethodLink& _method) { myInites.Add(_method); }
};
