#pragma once

#include <cstdint>

// A render context is an array of pointer-sized slots filled by the host for
// one instance; a field's index is its slot number.
enum AAX_ERenderField : std::int32_t {
  kAAX_FieldAudioInputs = 0,    // float* const*: one pointer per input channel
  kAAX_FieldAudioOutputs = 1,   // float* const*: one pointer per output channel
  kAAX_FieldBufferLength = 3,   // std::int32_t*: the sample count of this call
  kAAX_FieldInputMidi = 5,      // MIDI node or 4-byte private block
  kAAX_FieldGlobalMidi = 6,     // MIDI node or 4-byte private block
  kAAX_FieldTransport = 7,      // AAX_IACFTransport*
  kAAX_FieldPrivateParams = 8,  // 8-byte block holding the effect-parameters pointer
  kAAX_FieldMeters = 9,         // meter block or 4-byte private block
  kAAX_RenderFieldCount = 10,
};

using AAX_RenderContext = void*[kAAX_RenderFieldCount];

// The processing procedure: called on the host's audio thread with an array of
// context pointers, from first up to end.
using AAX_AlgorithmProc = void (*)(void* const* firstContext, const void* endOfContexts);

// Creation procedures registered with the effect: each returns a new object
// holding one reference, or null.
class IACFUnknown;
using AAX_CreateObjectProc = IACFUnknown* (*)();
