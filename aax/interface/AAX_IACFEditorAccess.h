#pragma once

#include <cstdint>

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Our own extension of the host interfaces, for a host without an editor
// window of its own (the command-line host): an edit made as the editor makes
// it, the editor's meter values, and a picture of the editor. The host finds
// it with QueryInterface on the effect-parameters object; a module without it
// answers the query with a failure.
class AAX_IACFEditorAccess : public IACFUnknown {
 public:
  // Host user-interface thread: sets the parameter to a normalised value
  // (0..1) through the editor's route, so the processing takes it as an edit
  // and the host hears of it as a set request. Unknown identifiers and the
  // master bypass answer -20001; a value that is not a number -20002.
  virtual AAX_Result SetParameterFromEditor(AAX_CParamID id, double normalized) = 0;
  // Any host thread: the meter values the editor shows, in this order: VU
  // needle left, right (0..1), clip light left, right (0 = dark, 1 or more =
  // lit). Fills the first count of them (at most four).
  virtual AAX_Result ReadMeters(double* meters, std::int32_t count) = 0;
  // Host user-interface thread: the editor as it would paint now, written to
  // a PNG file at path. Fails when the editor cannot be drawn or the file
  // cannot be written.
  virtual AAX_Result WriteEditorSnapshot(const char* path) = 0;

 protected:
  ~AAX_IACFEditorAccess() = default;
};

inline constexpr std::int32_t kAAX_EditorMeterCount = 4;

inline constexpr acfIID IID_IAAXEditorAccessV1 = {
    0x5350584C, 0x00A1, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA1}};
