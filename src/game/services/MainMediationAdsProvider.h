#pragma once
#include "game/services/mediationAdsSlot.h"

// The main ad mediation service's slot.
struct mainMediationTag;
using MainMediationAdsProvider = mediationAdsSlot<mainMediationTag>;
