#pragma once

#include "aax/IPlugAAX.h"
#include "core/TimeInfo.h"
#include "plugin/SpoolexParams.h"

// The tape machine plug-in: eleven parameters, the tape model, the automatic
// input level, the instance group and the editor.
class Spoolex : public IPlugAAX {
 public:
  explicit Spoolex(const InstanceInfo& info);
  ~Spoolex() override;

 private:
  void DefineParameters();

  bool transportWasRunning = false;
  int meterControls[4] = {-1, -1, -1, -1};
  int deckPictureControl = -1;
  TimeInfo timeInfo;
};

// Module entry code, on whichever host thread asks for a new effect instance:
// builds one Spoolex at a time under a process-wide factory lock. Null when
// allocation fails.
IPlugAAX* CreateInstance();
