#pragma once

#include "aax/interface/AAX_Types.h"

// Sends coefficient packets to the processing side when a parameter they
// depend on changes. This module registers no packets, so marking an
// identifier dirty has nothing to send and needs no guard.
class AAX_CPacketDispatcher {
 public:
  AAX_Result SetDirty(AAX_CParamID /*id*/) { return kAAX_Success; }
};
