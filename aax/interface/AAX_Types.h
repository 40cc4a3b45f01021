#pragma once

#include <cstdint>

// Host result codes: 0 is success, every failure is negative.
using AAX_Result = std::int32_t;
// Four-character codes, first character in the most significant byte.
using AAX_CTypeID = std::uint32_t;
// Parameter identifiers are zero-terminated texts of at most 31 characters.
using AAX_CParamID = const char*;

enum AAX_EResult : std::int32_t {
  kAAX_Success = 0,
  kAAX_ErrorInvalidParameterId = -20001,
  kAAX_ErrorInvalidStringConversion = -20002,
  kAAX_ErrorInvalidArgument = -20003,  // a value or a chunk the module refuses; nothing changed
  kAAX_ErrorNullObject = -20004,
  kAAX_ErrorInvalidChunkIndex = -20006,
  kAAX_ErrorInvalidChunkId = -20007,
  kAAX_ErrorUnimplemented = -20009,
  kAAX_ErrorNotInitialized = -20011,
};

// Results of the component framework below the AAX codes.
constexpr std::int32_t kACF_ErrUnexpected = static_cast<std::int32_t>(0x8000FFFFu);
constexpr std::int32_t kACF_ErrPointer = static_cast<std::int32_t>(0x80000005u);

constexpr AAX_CTypeID AAX_FourCharCode(const char (&text)[5]) {
  return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<AAX_CTypeID>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<AAX_CTypeID>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<AAX_CTypeID>(static_cast<unsigned char>(text[3]));
}

// Channel-layout codes: layout index in the upper 16 bits, channel count in the lower 16.
using AAX_EStemFormat = std::uint32_t;
constexpr AAX_EStemFormat kAAX_StemFormatMono = 0x00000001u;
constexpr AAX_EStemFormat kAAX_StemFormatStereo = 0x00010002u;
constexpr AAX_EStemFormat kAAX_StemFormatNone = 0xFF9C0000u;

constexpr int AAX_StemChannelCount(AAX_EStemFormat stem) { return static_cast<int>(stem & 0xFFFFu); }

// Identifiers of the description properties a component carries.
enum AAX_EProperty : std::int32_t {
  kAAX_PropertyManufacturerId = 11,
  kAAX_PropertyProductId = 12,
  kAAX_PropertyNativePlugInId = 13,
  kAAX_PropertyAudioSuitePlugInId = 14,
  kAAX_PropertyInputStemFormat = 51,
  kAAX_PropertyOutputStemFormat = 52,
  kAAX_PropertyLatencyContribution = 56,
  kAAX_PropertyCanBypass = 60,
  kAAX_PropertyUsesHostGeneratedGui = 151,
};

// Kinds of MIDI node a render-context field can carry.
enum AAX_EMidiNodeType : std::int32_t {
  kAAX_MidiNodeLocalInput = 0,
  kAAX_MidiNodeGlobal = 2,
  kAAX_MidiNodeTransport = 3,
};

// What a registered creation procedure makes.
enum AAX_EProcPtrId : std::int32_t {
  kAAX_ProcPtrEffectParameters = 0,
  kAAX_ProcPtrEffectGui = 1,
};

// Host parameter kinds.
enum AAX_EParameterType : std::int32_t {
  kAAX_ParameterTypeDiscrete = 0,
  kAAX_ParameterTypeContinuous = 1,
};

// View sizes: vertical first, then horizontal.
struct AAX_Point {
  float vert = 0.0f;
  float horz = 0.0f;
};
