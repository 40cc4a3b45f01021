/*
 * Builds a test plug-in that defines its parameters from kSpoolexParams and owns a GroupLink on
 * the named segment. It records HandleParamChange and NotifyHostValue calls in changes and
 * hostValues for tests to inspect. Edit stands in for an editor change. HandleParamChange turns a
 * Group change into joining or leaving and then publishes, but host changes are only recorded.
 * Edit, HandleParamChange and NotifyHostValue each take PlugLock.
 */
#include "tests/groups/GroupTestPlug.h"

#include <mutex>

#include "plugin/SpoolexParams.h"

namespace {

// Maps one spec row onto the matching definition. A switch's default is on from 0.5 upward. A
// choice gets one value text per entry of choiceTexts, keyed 0, 1 and so on.
void DefineFromTable(IPlugParam& param, const SpoolexParamSpec& spec) {
  switch (spec.definition) {
    case ParamDefinition::kReal:
      param.DefineReal(spec.name, spec.defaultValue, spec.minimum, spec.maximum, spec.step, spec.label);
      break;
    case ParamDefinition::kSwitch:
      param.DefineSwitch(spec.name, spec.defaultValue >= 0.5);
      break;
    case ParamDefinition::kChoice:
      param.DefineChoice(spec.name, static_cast<int>(spec.defaultValue), static_cast<int>(spec.choiceTexts.size()));
      for (std::size_t key = 0; key < spec.choiceTexts.size(); ++key) {
        param.AddValueText(static_cast<int>(key), spec.choiceTexts[key]);
      }
      break;
  }
}

}  // namespace

GroupTestPlug::GroupTestPlug(const char* segmentName)
    : IPlugBase(kNumParams, "1-1 2-2", 1, "Spoolex", "", "Velkor", 65795, 0x5370786C, 0x566C6B72, 0, false, 0) {
  for (const SpoolexParamSpec& spec : kSpoolexParams) DefineFromTable(*Param(spec.index), spec);
  link = std::make_unique<GroupLink>(this, segmentName);
  link->SetLinkedList(static_cast<int>(kLinkedParams.size()), kLinkedParams.data());
}

// Resets the link in the body, before any member or the base is destroyed, so it leaves its entry
// while the plug is still whole.
GroupTestPlug::~GroupTestPlug() { link.reset(); }

void GroupTestPlug::Edit(int index, double value) {
  std::lock_guard guard(PlugLock());
  Param(index)->SetValue(value);
  HandleParamChange(index, kChangeFromEditor);
}

void GroupTestPlug::HandleParamChange(int index, int source) {
  std::lock_guard guard(PlugLock());
  changes.push_back({index, source});
  // Host changes are recorded but neither join, leave nor publish.
  if (source == kChangeFromHost) return;
  if (index == kGroup) {
    const int choice = static_cast<int>(Param(kGroup)->Value());
    // Choice 0 leaves the group. Choice n joins table group n - 1, so "Group 2" is index 1.
    if (choice == 0) {
      link->LeaveGroup();
    } else {
      link->JoinGroup(choice - 1);
    }
  }
  // Publishes after any join too, so a joining member hands its values to the group. The link
  // decides whether anything is actually written.
  link->Publish();
}

void GroupTestPlug::NotifyHostValue(int index, double normalized) {
  std::lock_guard guard(PlugLock());
  hostValues.push_back({index, normalized});
}
