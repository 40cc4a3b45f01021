#pragma once

// The host format a plug-in class is compiled for: the module format, whose
// host opens the plug-in's own editor inside the process.
#include "aax/IPlugAAX.h"

using PluginFormatBase = IPlugAAX;
inline constexpr bool kFormatHostsEditor = true;
