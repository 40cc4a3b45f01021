/*
 * Walks the host's array of render contexts and passes each context whose private-parameters slot
 * points at a non-null instance pointer to that instance's RenderBlock, which does nothing here.
 */
#include "aax/AAX_CIPlugParameters.h"

#include "aax/interface/AAX_RenderContext.h"

void AAX_CIPlugParameters::RenderBlock(void* const* /*context*/) {}

void AlgorithmCallback(void* const* firstContext, const void* endOfContexts) {
  for (void* const* entry = firstContext; entry != endOfContexts; ++entry) {
    auto* const* context = static_cast<void* const*>(*entry);
    if (!context) continue;
    auto* const* holder = static_cast<AAX_CIPlugParameters* const*>(context[kAAX_FieldPrivateParams]);
    if (holder && *holder) (*holder)->RenderBlock(context);
  }
}
