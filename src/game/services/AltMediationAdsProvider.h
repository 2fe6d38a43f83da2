#pragma once
#include "game/services/mediationAdsSlot.h"

// The alternative ad mediation service's slot.
struct altMediationTag;
using AltMediationAdsProvider = mediationAdsSlot<altMediationTag>;
