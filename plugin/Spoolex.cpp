#include "plugin/Spoolex.h"

#include <mutex>
#include <new>

#include "core/FourCharCode.h"

namespace {

constexpr int kVersion = 0x00010103;  // 1.1.3

}  // namespace

Spoolex::Spoolex(const InstanceInfo& info)
    : IPlugAAX(info, kNumParams, "1-1 2-2", 1, "Spoolex", "", "Velkor", kVersion,
               FourCharCode("Spxl"), FourCharCode("Vlkr"), 0, false) {
  DefineParameters();
  // The single preset holds the default state.
  StoreDefaultPreset("-", 1);
}

Spoolex::~Spoolex() = default;

void Spoolex::DefineParameters() {
  for (const SpoolexParamSpec& spec : kSpoolexParams) {
    IPlugParam& param = *Param(spec.index);
    switch (spec.definition) {
      case ParamDefinition::kReal:
        param.DefineReal(spec.name, spec.defaultValue, spec.minimum, spec.maximum, spec.step,
                         spec.label, "", 1.0);
        break;
      case ParamDefinition::kSwitch:
        param.DefineSwitch(spec.name, spec.defaultValue >= 0.5, spec.label, "");
        break;
      case ParamDefinition::kChoice:
        param.DefineChoice(spec.name, static_cast<int>(spec.defaultValue),
                           static_cast<int>(spec.choiceTexts.size()), spec.label, "");
        for (std::size_t key = 0; key < spec.choiceTexts.size(); ++key) {
          param.AddValueText(static_cast<int>(key), spec.choiceTexts[key]);
        }
        break;
    }
  }
}

IPlugAAX* CreateInstance() {
  static std::mutex factoryLock;  // created once, thread-safe
  std::lock_guard guard(factoryLock);
  return new (std::nothrow) Spoolex(InstanceInfo{});
}
