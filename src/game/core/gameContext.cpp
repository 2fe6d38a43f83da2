/*
 * Gathers registrations, init links and event bindings in lists that run only when MakeInit and
 * MakeBind are called. The constructor queues the hub's own Init first, so the hub is set up
 * before any module added later.
 */
#include "game/core/gameContext.h"

void gameInitializeCollection::InvokeInit() {
  // A copy: an Init may register more links, which run with the next call.
  auto links = initLinks;
  for (const MethodLink& l : links) l();
}

gameContext::gameContext() {
  AddDependency(gameDependency::of<gameContext>(this, true, false));
  myEventManager = std::make_unique<eventManager>();
  AddDependency(gameDependency::of<eventManager>(myEventManager.get(), true, true));
}

void gameContext::AddDependency(const gameDependency& _dependency) {
  myCollection.Add(_dependency);
  if (_dependency.startInit) AddInitMethod(_dependency.init);
}

void gameContext::AddCommand(const gameCommand& _command) { AddInitMethod(_command.myCommand); }

// Only myEvent is stored here; myCommand runs at boot only if the command also goes through
// AddCommand.
void gameContext::BindCommandWithEvent(const gameCommand& _command, EventTypes _eventType) {
  myBindes.Add(_command.myEvent, _eventType);
}

void gameContext::MakeInit() { myInites.InvokeInit(); }

void gameContext::MakeBind() {
  for (size_t i = 0; i < myBindes.myEvents.size(); ++i)
    myEventManager->UpdateListeners(true, myBindes.myTypes[i], myBindes.myEvents[i]);
}
