/*
 * Walks the parameter table once and defines each entry on the plug-in by its kind. Real
 * parameters get a range, step and label, switches get an on-or-off default, and choices get a
 * count followed by their texts, keyed in table order.
 */
#include "plugin/DefineSpoolexParams.h"

#include "core/IPlugBase.h"
#include "plugin/SpoolexParams.h"

void DefineSpoolexParams(IPlugBase& plugin) {
  for (const SpoolexParamSpec& spec : kSpoolexParams) {
    IPlugParam& param = *plugin.Param(spec.index);
    switch (spec.definition) {
      case ParamDefinition::kReal:
        param.DefineReal(spec.name, spec.defaultValue, spec.minimum, spec.maximum, spec.step, spec.label, "", 1.0);
        break;
      case ParamDefinition::kSwitch:
        // A default of 0.5 or more defines the switch as on, the same threshold Spoolex uses when
        // it reads a switch.
        param.DefineSwitch(spec.name, spec.defaultValue >= 0.5, spec.label, "");
        break;
      case ParamDefinition::kChoice:
        param.DefineChoice(spec.name, static_cast<int>(spec.defaultValue), static_cast<int>(spec.choiceTexts.size()),
                           spec.label, "");
        for (std::size_t key = 0; key < spec.choiceTexts.size(); ++key) {
          param.AddValueText(static_cast<int>(key), spec.choiceTexts[key]);
        }
        break;
    }
  }
}
