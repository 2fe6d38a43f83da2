#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/core/Roles.h"

class playerManager;

// Shows nothing yet; the money counter fills it in.
class moneyPanelUI : public eng::Component, public iBaseGameElement {
 public:
  playerManager* pm = nullptr;

  void injectFields(Injector& in) override;
  virtual void Init();
  virtual void SetMoney();
  virtual void UpdateMoney(float _prog);
  virtual void IncreaseMoney(int32_t _newAmount, int32_t _amount);
};
