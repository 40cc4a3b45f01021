#pragma once

// The host format a plug-in class is compiled for: LV2, whose editor lives in
// a shared object of its own and reaches the plug-in through ports only.
#include "lv2/IPlugLV2.h"

using PluginFormatBase = IPlugLV2;
inline constexpr bool kFormatHostsEditor = false;
