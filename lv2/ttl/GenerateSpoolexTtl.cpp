// Writes the LV2 bundle's descriptions (manifest.ttl and spoolex.ttl) from the
// parameter table, so the table stays the one source of every port.
//   spoolex_lv2_ttl OUTPUT_DIR BINARY_NAME UI_BINARY_NAME
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include "lv2/LV2PortLayout.h"
#include "lv2/LV2Uris.h"
#include "lv2/SpoolexLV2Meters.h"
#include "plugin/SpoolexParams.h"
#include "plugin/tape/TapeQuality.h"

namespace {

// One plug-in per channel count; both share the parameter table, presets and editor and differ
// only in audio ports and port groups.
struct Variant {
  const char* uri;
  const char* name;
  std::uint32_t channels;
};

// Manifest, Presets and Description each loop over this array, so a further entry yields a further
// plug-in with its presets and UI notifications.
constexpr Variant kVariants[] = {{kSpoolexLV2Uri, "Spoolex", 2}, {kSpoolexMonoLV2Uri, "Spoolex Mono", 1}};

// Only spoolex.ttl uses this list; manifest.ttl and presets.ttl write shorter prefix blocks of
// their own, so a prefix used there must be added there too.
constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

// Starting points shipped with the bundle. They set no "Group": applying one
// never takes a track out of its link group.
struct PresetValue {
  // Used as an index into kSpoolexParams; the preset names its port by the symbol derived from
  // that entry's name.
  SpoolexParam param;
  // The parameter's plain value in its own units, written out as pset:value.
  double value;
};

struct Preset {
  const char* id;
  const char* label;
  // Only these parameters get a pset:value; the preset carries none for the others.
  std::initializer_list<PresetValue> values;
};

// Each preset is written once for each variant, for example "warm_15_ips" becomes <variant
// uri>:preset:warm_15_ips for both stereo and mono.
const Preset kPresets[] = {
    {"warm_15_ips", "Warm 15 IPS",
     {{kInputLevel, 4.0}, {kDeckType, 2.0}, {kBiasLevel, 1.0}, {kHiss, 1.0}, {kHissLevel, -80.0}}},
    {"clean_30_ips", "Clean 30 IPS",
     {{kInputLevel, 0.0}, {kDeckType, 5.0}, {kBiasLevel, 0.0}, {kHiss, 0.0}}},
};

// Written as a foaf:Organization node by Description and named as foaf:maker by both plug-ins.
constexpr const char* kMaker = "urn:velkor";
constexpr const char* kLicence = "urn:velkor:license:proprietary";
constexpr int kMinorVersion = 1;
constexpr int kMicroVersion = 3;

// Letters and digits are lower-cased and every other byte becomes '_', so "Input Level" gives
// "input_level". Input ports, _actual outputs, UI notifications and preset entries all take their
// symbols from here, which keeps them agreeing. The cast keeps bytes above 127 a valid argument to
// isalnum and tolower.
std::string SymbolOf(const char* name) {
  std::string symbol;
  for (const char* c = name; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    symbol += std::isalnum(byte) ? static_cast<char>(std::tolower(byte)) : '_';
  }
  return symbol;
}

// Turtle reads a bare "4" as an integer, so a value without '.' or 'e' gets ".0": 4.0 gives "4.0"
// and -80.0 gives "-80.0", while 0.5 and 1e-05 stay as printed.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  std::string s = text;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// A backslash goes before each double quote and each backslash; every other byte is copied
// unchanged.
std::string Quoted(const char* text) {
  std::string s = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') s += '\\';
    s += *c;
  }
  return s + "\"";
}

// A choice runs from 0 to its last text, so three texts give a maximum of 2.0; a switch tops out
// at 1.0; only a real uses its stored maximum.
double MaximumOf(const SpoolexParamSpec& entry) {
  switch (entry.definition) {
    case ParamDefinition::kChoice:
      return static_cast<double>(entry.choiceTexts.size()) - 1.0;
    case ParamDefinition::kSwitch:
      return 1.0;
    case ParamDefinition::kReal:
      break;
  }
  return entry.maximum;
}

// Choices and switches start at 0.0 whatever minimum the table stores.
double MinimumOf(const SpoolexParamSpec& entry) {
  return entry.definition == ParamDefinition::kReal ? entry.minimum : 0.0;
}

// Range, unit and properties of a parameter's port, input or output alike.
void WriteValueProperties(std::ostream& out, const SpoolexParamSpec& entry) {
  out << "    lv2:default " << Number(entry.defaultValue) << " ;\n"
      << "    lv2:minimum " << Number(MinimumOf(entry)) << " ;\n"
      << "    lv2:maximum " << Number(MaximumOf(entry)) << " ;\n";
  // Only the exact label "dB" maps to a unit; any other label leaves the port without units:unit.
  if (std::string(entry.label) == "dB") out << "    units:unit units:db ;\n";
  switch (entry.definition) {
    case ParamDefinition::kSwitch:
      out << "    lv2:portProperty lv2:toggled, lv2:integer ;\n";
      break;
    case ParamDefinition::kChoice:
      out << "    lv2:portProperty lv2:integer, lv2:enumeration ;\n";
      // Scale points are numbered by position, so port value n selects choiceTexts[n].
      for (std::size_t key = 0; key < entry.choiceTexts.size(); ++key) {
        out << "    lv2:scalePoint [ rdfs:label " << Quoted(entry.choiceTexts[key]) << " ; rdf:value " << key
            << " ] ;\n";
      }
      break;
    case ParamDefinition::kReal:
      // Whole-number steps are integers to the host; finer steps are not.
      if (entry.step >= 1.0 && std::floor(entry.step) == entry.step) out << "    lv2:portProperty lv2:integer ;\n";
      break;
  }
}

// Opens a port node with "[" and writes no closing bracket; the caller adds further properties and
// then closes it with "  ] ,".
void WriteControlPort(std::ostream& out, bool input, std::uint32_t index, const std::string& symbol,
                      const std::string& name) {
  out << "  [\n    a lv2:" << (input ? "InputPort" : "OutputPort") << ", lv2:ControlPort ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol " << Quoted(symbol.c_str()) << " ;\n"
      << "    lv2:name " << Quoted(name.c_str()) << " ;\n";
}

void WritePorts(std::ostream& out, const Variant& variant) {
  // Every index comes from this layout, so the order the ports are written in here need not follow
  // their indices.
  const LV2PortLayout layout{kNumParams, std::size(kSpoolexLV2Meters), variant.channels, true};
  out << "  lv2:port\n";
  for (const SpoolexParamSpec& entry : kSpoolexParams) {
    WriteControlPort(out, true, layout.Param(entry.index), SymbolOf(entry.name), entry.name);
    WriteValueProperties(out, entry);
    out << "  ] ,\n";
  }
  // Designated lv2:enabled with default 1, so a host can bypass the plug-in through this port.
  WriteControlPort(out, true, layout.Enabled(), "enabled", "Enabled");
  out << "    lv2:default 1 ;\n    lv2:minimum 0 ;\n    lv2:maximum 1 ;\n"
      << "    lv2:designation lv2:enabled ;\n    lv2:portProperty lv2:toggled, lv2:integer ;\n  ] ,\n";
  for (const SpoolexParamSpec& entry : kSpoolexParams) {
    WriteControlPort(out, false, layout.Actual(entry.index), SymbolOf(entry.name) + "_actual",
                     std::string(entry.name) + " (actual)");
    WriteValueProperties(out, entry);
    out << "  ] ,\n";
  }
  // layout.meters was given the size of kSpoolexLV2Meters, so m always indexes inside that table.
  for (std::uint32_t m = 0; m < layout.meters; ++m) {
    WriteControlPort(out, false, layout.Meter(m), kSpoolexLV2Meters[m].symbol, kSpoolexLV2Meters[m].name);
    out << "    lv2:default 0.0 ;\n    lv2:minimum 0.0 ;\n    lv2:maximum 1.0 ;\n  ] ,\n";
  }
  // The atom input receives the host's time:Position events.
  out << "  [\n    a lv2:InputPort, atom:AtomPort ;\n    atom:bufferType atom:Sequence ;\n"
      << "    atom:supports time:Position ;\n    lv2:designation lv2:control ;\n"
      << "    lv2:index " << layout.Control() << " ;\n    lv2:symbol \"control\" ;\n    lv2:name \"Control\" ;\n  ] ,\n";
  // The quality is no parameter: hosts keep it with the session but do not automate it. Its
  // oversampling filters add no latency to report (their delay is their phase, see docs/sound.md).
  WriteControlPort(out, true, layout.Quality(), "quality", "Quality");
  // Ranges over 0 to kTapeQualityCount - 1, with one scale point per name.
  out << "    lv2:default 0 ;\n    lv2:minimum 0 ;\n    lv2:maximum " << kTapeQualityCount - 1 << " ;\n"
      << "    lv2:portProperty lv2:integer, lv2:enumeration, pprops:notAutomatic, pprops:expensive ;\n";
  for (int q = 0; q < kTapeQualityCount; ++q) {
    out << "    lv2:scalePoint [ rdfs:label " << Quoted(kTapeQualityNames[q]) << " ; rdf:value " << q << " ] ;\n";
  }
  out << "    rdfs:comment \"How the saturation and the soft clip run: Standard at the host's rate; High and Best "
         "oversampled, so their harmonics above the band are filtered instead of folding back as aliases\" ;\n  ] ,\n";
  const bool stereo = variant.channels == 2;
  // In mono only index 0 is read, giving "in_center" and "out_center" with the pg:center
  // designation; "right" is reached only when there are two channels.
  const char* sides[] = {stereo ? "left" : "center", "right"};
  const char* sideNames[] = {stereo ? "Left" : "Mono", "Right"};
  const std::string group = std::string("<") + variant.uri + (stereo ? "#stereo_" : "#mono_");
  // Inputs come first, then outputs. The last output port ends the plug-in's statement with "."
  // and every port before it ends with ",", so the whole lv2:port list must stay inside
  // WritePorts.
  for (int direction = 0; direction < 2; ++direction) {
    const bool input = direction == 0;
    for (std::uint32_t c = 0; c < variant.channels; ++c) {
      const bool last = !input && c + 1 == variant.channels;
      out << "  [\n    a lv2:AudioPort, lv2:" << (input ? "InputPort" : "OutputPort") << " ;\n"
          << "    lv2:index " << (input ? layout.AudioIn(c) : layout.AudioOut(c)) << " ;\n"
          << "    lv2:symbol \"" << (input ? "in_" : "out_") << sides[c] << "\" ;\n"
          << "    lv2:name \"" << sideNames[c] << (input ? " in" : " out") << "\" ;\n"
          << "    pg:group " << group << (input ? "in>" : "out>") << " ;\n"
          << "    lv2:designation pg:" << sides[c] << " ;\n  ] " << (last ? ".\n" : ",\n");
    }
  }
}

// Writes the input and output port-group nodes first, the output group naming the input as its
// pg:source. Then it writes the plug-in node, whose last property is the port list.
void WritePlugin(std::ostream& out, const Variant& variant) {
  const bool stereo = variant.channels == 2;
  const char* groupClass = stereo ? "pg:StereoGroup" : "pg:MonoGroup";
  const std::string base = std::string("<") + variant.uri + (stereo ? "#stereo_" : "#mono_");
  out << base << "in>\n  a " << groupClass << ", pg:InputGroup ;\n  lv2:symbol \"" << (stereo ? "stereo" : "mono")
      << "_in\" ;\n  rdfs:label \"" << (stereo ? "Stereo" : "Mono") << " input\" .\n\n";
  out << base << "out>\n  a " << groupClass << ", pg:OutputGroup ;\n  lv2:symbol \"" << (stereo ? "stereo" : "mono")
      << "_out\" ;\n  rdfs:label \"" << (stereo ? "Stereo" : "Mono") << " output\" ;\n  pg:source " << base
      << "in> .\n\n";
  // The plug-in statement is left open with ";" after pg:mainOutput; WritePorts closes it.
  out << "<" << variant.uri << ">\n"
      << "  a lv2:Plugin, lv2:SimulatorPlugin ;\n"
      << "  doap:name " << Quoted(variant.name) << " ;\n"
      << "  doap:license <" << kLicence << "> ;\n"
      << "  foaf:maker <" << kMaker << "> ;\n"
      << "  lv2:minorVersion " << kMinorVersion << " ;\n"
      << "  lv2:microVersion " << kMicroVersion << " ;\n"
      << "  rdfs:comment \"An analogue tape machine: saturation, eight deck voicings, hiss, VU meters and "
         "instance groups.\" ;\n"
      << "  lv2:requiredFeature urid:map ;\n"
      << "  lv2:optionalFeature lv2:hardRTCapable, opts:options, log:log, work:schedule ;\n"
      << "  opts:supportedOption bufsz:maxBlockLength, bufsz:nominalBlockLength ;\n"
      << "  lv2:extensionData state:interface, work:interface ;\n"
      << "  ui:ui <" << kSpoolexLV2UiUri << "> ;\n"
      << "  pg:mainInput " << base << "in> ;\n"
      << "  pg:mainOutput " << base << "out> ;\n";
  WritePorts(out, variant);
  out << "\n";
}

// The editor: an X11 UI embedded under ui:parent, or shown on its own through
// the show interface; driven by the host's idle calls. It is told the values
// the plug-in plays with and the meters.
void WriteUi(std::ostream& out) {
  // One UI node serves both variants. It asks for port notifications of every _actual port and
  // every meter of each variant, so the host forwards those outputs to the editor.
  out << "<" << kSpoolexLV2UiUri << ">\n"
      << "  a ui:X11UI ;\n"
      << "  lv2:optionalFeature ui:idleInterface, ui:parent, ui:resize, ui:touch, ui:noUserResize, urid:map, "
         "opts:options ;\n"
      << "  opts:supportedOption ui:scaleFactor ;\n"
      << "  lv2:extensionData ui:idleInterface, ui:showInterface";
  for (const Variant& variant : kVariants) {
    const auto notify = [&](const std::string& symbol) {
      out << " ;\n  ui:portNotification [ ui:plugin <" << variant.uri << "> ; lv2:symbol " << Quoted(symbol.c_str())
          << " ; ui:protocol ui:floatProtocol ]";
    };
    for (const SpoolexParamSpec& entry : kSpoolexParams) notify(SymbolOf(entry.name) + "_actual");
    for (const LV2MeterPort& meter : kSpoolexLV2Meters) notify(meter.symbol);
  }
  out << " .\n\n";
}

// The same URI appears in manifest.ttl and presets.ttl, which is how the two descriptions of one
// preset meet.
std::string PresetUri(const Variant& variant, const Preset& preset) {
  return std::string(variant.uri) + ":preset:" + preset.id;
}

// For each variant it writes the plug-in binary, a pointer to spoolex.ttl and each preset with a
// pointer to presets.ttl, then the UI once with its own binary. Both binary names go in as given
// on the command line.
std::string Manifest(const std::string& binary, const std::string& uiBinary) {
  std::ostringstream out;
  out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
      << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
      << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n";
  for (const Variant& variant : kVariants) {
    out << "<" << variant.uri << ">\n  a lv2:Plugin ;\n  lv2:binary <" << binary
        << "> ;\n  rdfs:seeAlso <spoolex.ttl> .\n\n";
    for (const Preset& preset : kPresets) {
      out << "<" << PresetUri(variant, preset) << ">\n  a pset:Preset ;\n  lv2:appliesTo <" << variant.uri
          << "> ;\n  rdfs:seeAlso <presets.ttl> .\n\n";
    }
  }
  out << "<" << kSpoolexLV2UiUri << ">\n  a ui:X11UI ;\n  ui:binary <" << uiBinary
      << "> ;\n  rdfs:seeAlso <spoolex.ttl> .\n\n";
  return out.str();
}

std::string Presets() {
  std::ostringstream out;
  out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
      << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
  for (const Variant& variant : kVariants) {
    for (const Preset& preset : kPresets) {
      out << "<" << PresetUri(variant, preset) << ">\n  a pset:Preset ;\n  lv2:appliesTo <" << variant.uri
          << "> ;\n  rdfs:label " << Quoted(preset.label) << " ;\n  lv2:port";
      const char* separator = " ";
      for (const PresetValue& v : preset.values) {
        // The entry is looked up by using the enum value as an index into kSpoolexParams, so the
        // symbol matches the one WritePorts gave the input port.
        out << separator << "[\n    lv2:symbol " << Quoted(SymbolOf(kSpoolexParams[v.param].name).c_str())
            << " ;\n    pset:value " << Number(v.value) << "\n  ]";
        // The first port entry follows "lv2:port" after a space and every later one after " , ".
        separator = " , ";
      }
      out << " .\n\n";
    }
  }
  return out.str();
}

// Writes the prefixes, the maker, both plug-ins with their ports and then the UI, all into
// spoolex.ttl.
std::string Description() {
  std::ostringstream out;
  out << kPrefixes;
  out << "<" << kMaker << ">\n  a foaf:Organization ;\n  foaf:name \"Velkor\" .\n\n";
  for (const Variant& variant : kVariants) WritePlugin(out, variant);
  WriteUi(out);
  return out.str();
}

// The stream state is tested after close, so a failure to open, write or flush reports an error
// and returns false.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
  file.close();
  if (!file) std::cerr << "spoolex_lv2_ttl: cannot write " << path << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: spoolex_lv2_ttl OUTPUT_DIR BINARY_NAME UI_BINARY_NAME\n";
    return 2;
  }
  const std::string dir = argv[1];
  // The && chain stops at the first failure, leaving later files unwritten; main then exits with
  // 1, or with 2 on wrong arguments.
  const bool written = WriteFile(dir + "/manifest.ttl", Manifest(argv[2], argv[3])) &&
                       WriteFile(dir + "/spoolex.ttl", Description()) && WriteFile(dir + "/presets.ttl", Presets());
  return written ? 0 : 1;
}
