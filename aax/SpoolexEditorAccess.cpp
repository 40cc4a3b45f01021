// The module's half of the editor access: Spoolex's meters and its editor
// snapshot, handed to the adapter when the module is loaded.
#include "aax/AAX_CEditorAccess.h"
#include "graphics/EditorSnapshot.h"
#include "graphics/IGraphics.h"
#include "plugin/Spoolex.h"

namespace {

bool ReadSpoolexMeters(IPlugBase& plugin, double* meters, int count) {
  auto* spoolex = dynamic_cast<Spoolex*>(&plugin);
  if (!spoolex) return false;
  const TapeModel& tape = spoolex->Tape();
  const double values[kAAX_EditorMeterCount] = {tape.vuLeft, tape.vuRight, tape.clipLeft, tape.clipRight};
  for (int m = 0; m < count && m < kAAX_EditorMeterCount; ++m) meters[m] = values[m];
  return true;
}

bool WriteSpoolexSnapshot(IPlugBase& plugin, const char* path) {
  auto* graphics = dynamic_cast<IGraphics*>(plugin.GetGUI());
  return graphics && SnapshotEditor(*graphics, path);
}

// Runs when the module is loaded, before any entry point is called.
const bool hooksInstalled = [] {
  AAX_SetEditorAccessHooks({&ReadSpoolexMeters, &WriteSpoolexSnapshot});
  return true;
}();

}  // namespace
