#pragma once

#include <cstdint>

#include "aax/interface/AAX_IACFEditorAccess.h"

class AAX_CEffectParameters;
class IPlugBase;

// The parts of the editor access that only the module knows: where its
// meters are and how its editor is drawn. The module hands them over once,
// when it is loaded; without them those two calls answer -20009.
struct AAX_EditorAccessHooks {
  // Under the plug-in lock: fills meters[0..count) as the interface orders them.
  bool (*readMeters)(IPlugBase& plugin, double* meters, int count) = nullptr;
  // Under the plug-in lock: the editor drawn into a PNG at path.
  bool (*writeSnapshot)(IPlugBase& plugin, const char* path) = nullptr;
};

// Module load time, before any instance exists.
void AAX_SetEditorAccessHooks(const AAX_EditorAccessHooks& hooks);

// The effect-parameters object's answer to IID_IAAXEditorAccessV1: a new
// access object holding a reference to it, or a failure when the object is
// not a plug-in's. Any host thread.
std::int32_t AAX_QueryEditorAccess(AAX_CEffectParameters& parameters, void** out);
