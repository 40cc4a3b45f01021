#pragma once

#include "aax/AAX_CEffectParameters.h"

// The effect-parameters object of an IPlug-style plug-in: adds the render
// entry that the algorithm callback reaches through the render context.
class AAX_CIPlugParameters : public AAX_CEffectParameters {
 public:
  // Audio thread: renders one context of this instance.
  virtual void RenderBlock(void* const* context);
};

// The processing procedure of every component: renders each context, in array
// order, whose private field holds an instance. Host audio thread.
void AlgorithmCallback(void* const* firstContext, const void* endOfContexts);
