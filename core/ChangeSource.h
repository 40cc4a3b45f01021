#pragma once

// Where a parameter change came from; passed to IPlugBase::HandleParamChange.
enum ChangeSource : int {
  kChangeFromHost = 1,    // automation and the host's echo of editor edits
  kChangeFromState = 2,   // a restored state chunk
  kChangeFromEditor = 3,  // SetParameterFromGUI
  kChangeFromPlug = 4,    // the plug-in itself: auto input level, group link
};
