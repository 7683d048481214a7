/*
 * Builds the bundle's Turtle documents by joining strings. The manifest names the library and
 * refers to the plug-in's document and, once per program, to the presets document; the other two
 * functions write what it refers to. Port indices come from the same PortLayout that
 * Instance::connect decodes, so a change of port order reaches the text and the running code
 * together. Presets address ports by symbol instead, so info.id must read the same in both
 * documents.
 */
#include "lv2/ttl/BundleText.h"

#include <cmath>
#include <cstddef>

#include "lv2/PortLayout.h"
#include "lv2/ttl/Turtle.h"

namespace zql::lv2 {
namespace {

using turtle::decimal;
using turtle::integer;
using turtle::text;

// Each document starts with the whole set, so the helpers below can use any of these prefixes;
// Turtle allows one that goes unused.
const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Also wraps bare file names, which Turtle resolves as references relative to the document. The
// text goes in unescaped, so it must already be valid between the brackets.
std::string uriRef(const std::string& uri) { return "<" + uri + ">"; }

// Null means that the port states no unit; controlPort then leaves the statement out.
const char* unitFor(const std::string& unit) {
  if (unit == "dB") return "units:db";
  if (unit == "%") return "units:pc";
  if (unit == "Hz") return "units:hz";
  if (unit == "ms") return "units:ms";
  if (unit == "s") return "units:s";
  return nullptr;
}

// Decides both how a port's numbers are written and whether the port is marked lv2:integer.
bool isWhole(const ParameterInfo& info) {
  return info.kind == ParameterKind::Int || info.kind == ParameterKind::Choice ||
         info.kind == ParameterKind::Bool;
}

std::string uriOf(const PluginDeclaration& declaration) { return declaration.lv2.uri; }

// lround rounds to the nearest whole number, halves away from zero: a whole parameter's 2.5 is
// written as 3, not cut to 2.
std::string number(const ParameterInfo& info, float value) {
  return isWhole(info) ? integer(std::lround(value)) : decimal(value);
}

// A label's position is its value, so three labels stand for 0, 1 and 2. The first point carries
// the predicate and later ones follow a comma. No labels give an empty string, as a predicate
// without an object would break the document.
std::string scalePoints(const std::vector<std::string>& labels) {
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    out += i == 0 ? "        lv2:scalePoint [\n" : " , [\n";
    out += "            rdfs:label " + text(labels[i]) + " ;\n";
    out += "            rdf:value " + integer(static_cast<long>(i)) + "\n        ]";
  }
  return out.empty() ? out : out + " ;\n";
}

// Ends without a separator; the caller adds the comma that leads to the next port.
std::string audioPort(std::uint32_t index, bool input, std::uint32_t channels,
                      std::uint32_t channel) {
  return std::string("    [\n        a lv2:") + (input ? "InputPort" : "OutputPort") +
         " , lv2:AudioPort ;\n        lv2:index " + integer(index) + " ;\n        lv2:symbol " +
         text(audioSymbol(input, channels, channel)) + " ;\n        lv2:name " +
         text(audioName(input, channels, channel)) + "\n    ]";
}

// Every statement is written with a closing " ;" and a line break, since the optional ones at the
// end may be absent and any of several can turn out to be last. A new statement must end the same
// way, or the final erase cuts into its text.
std::string controlPort(const PluginDeclaration& declaration, std::size_t parameter) {
  const ParameterInfo& info = declaration.parameters[parameter];
  const std::vector<std::string>& labels = info.labels();
  std::string out = std::string("    [\n        a lv2:") +
                    (info.output ? "OutputPort" : "InputPort") + " , lv2:ControlPort ;\n";
  out += "        lv2:index " + integer(portLayoutOf(declaration).controlPort(parameter)) + " ;\n";
  out += "        lv2:symbol " + text(info.id) + " ;\n";
  out += "        lv2:name " + text(info.name) + " ;\n";
  const bool enumerated = !labels.empty();
  // Labels override the declared range: four labels give 0 to 3, whatever info.min and info.max
  // say. The default is not adjusted and is written as declared.
  const float max = enumerated ? static_cast<float>(labels.size() - 1) : info.max;
  out += "        lv2:default " + number(info, info.defaultValue) + " ;\n";
  out += "        lv2:minimum " + number(info, enumerated ? 0.0f : info.min) + " ;\n";
  out += "        lv2:maximum " + number(info, max) + " ;\n";
  if (enumerated) {
    out += "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
  } else if (isWhole(info)) {
    out += "        lv2:portProperty lv2:integer ;\n";
  }
  out += scalePoints(labels);
  if (const char* unit = unitFor(info.unit))
    out += std::string("        units:unit ") + unit + " ;\n";
  // The last statement of the port loses its " ;".
  out.erase(out.size() - 3);
  return out + "\n    ]";
}

// The port may stay unconnected: Instance then keeps its null messages_, which beginBlock takes as
// a block without messages. Its index follows the last control, so adding a parameter moves it up
// by one.
std::string transportPort(const PluginDeclaration& declaration) {
  return "    [\n        a lv2:InputPort , atom:AtomPort ;\n"
         "        atom:bufferType atom:Sequence ;\n"
         "        atom:supports time:Position ;\n"
         "        lv2:designation lv2:control ;\n"
         "        lv2:portProperty lv2:connectionOptional ;\n"
         "        lv2:index " +
         integer(portLayoutOf(declaration).transport()) + " ;\n        lv2:symbol " +
         text(kTransportSymbol) + " ;\n        lv2:name " + text(kTransportName) + "\n    ]";
}

}  // namespace

// The manifest's lv2:binary points here, so the library in the bundle must carry this very name.
std::string binaryFile(const PluginDeclaration& declaration) {
  return std::string(declaration.lv2.bundleName) + ".so";
}

std::string pluginFile(const PluginDeclaration& declaration) {
  return std::string(declaration.lv2.bundleName) + ".ttl";
}

std::string presetsFile(const PluginDeclaration&) { return "presets.ttl"; }

// The program's position is its identity: program 2 ends in ":preset:2". Reordering the programs
// makes an existing URI name another preset.
std::string presetUri(const PluginDeclaration& declaration, std::int32_t program) {
  return uriOf(declaration) + ":preset:" + integer(program);
}

std::string manifestText(const PluginDeclaration& declaration) {
  const std::string uri = uriRef(uriOf(declaration));
  std::string out = kPrefixes;
  out += uri + "\n    a lv2:Plugin ;\n    lv2:binary " + uriRef(binaryFile(declaration)) +
         " ;\n    rdfs:seeAlso " + uriRef(pluginFile(declaration)) + " .\n";
  // Without programs nothing here refers to the presets document.
  for (std::size_t p = 0; p < declaration.programs.size(); ++p) {
    out += "\n" + uriRef(presetUri(declaration, static_cast<std::int32_t>(p))) +
           "\n    a pset:Preset ;\n    lv2:appliesTo " + uri + " ;\n    rdfs:seeAlso " +
           uriRef(presetsFile(declaration)) + " .\n";
  }
  return out;
}

std::string pluginText(const PluginDeclaration& declaration, const Version& version) {
  const PortLayout layout = portLayoutOf(declaration);
  std::string out = kPrefixes;
  out += uriRef(uriOf(declaration)) + "\n    a lv2:Plugin , ";
  // The class may be empty, which leaves lv2:Plugin and doap:Project as the only types, but it
  // must not be null, because its first character is read.
  if (*declaration.lv2.pluginClass != '\0') {
    out += std::string("lv2:") + declaration.lv2.pluginClass + " , ";
  }
  out += "doap:Project ;\n";
  out += "    doap:name " + text(declaration.name) + " ;\n";
  out += "    doap:maintainer [\n        foaf:name " + text(declaration.vendor) + "\n    ] ;\n";
  out += "    lv2:minorVersion " + integer(version.minor) + " ;\n";
  out += "    lv2:microVersion " + integer(version.micro) + " ;\n";
  out += "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n";
  out += "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n";
  out += "    lv2:port\n";
  // Inputs come first in the layout, so the channel number is also the port index; outputs need
  // the offset. Each port in these loops can end in a comma because the transport port always
  // follows and closes the list.
  for (std::uint32_t ch = 0; ch < layout.inputs; ++ch) {
    out += audioPort(ch, true, layout.inputs, ch) + " ,\n";
  }
  for (std::uint32_t ch = 0; ch < layout.outputs; ++ch) {
    out += audioPort(layout.firstAudioOutput() + ch, false, layout.outputs, ch) + " ,\n";
  }
  for (std::size_t p = 0; p < declaration.parameters.size(); ++p) {
    out += controlPort(declaration, p) + " ,\n";
  }
  return out + transportPort(declaration) + " .\n";
}

// Writes one preset per program under the URI the manifest lists for it. Without programs only the
// prefixes remain.
std::string presetsText(const PluginDeclaration& declaration) {
  const std::string uri = uriRef(uriOf(declaration));
  std::string out = kPrefixes;
  for (std::size_t p = 0; p < declaration.programs.size(); ++p) {
    const Program& program = declaration.programs[p];
    out += uriRef(presetUri(declaration, static_cast<std::int32_t>(p))) +
           "\n    a pset:Preset ;\n    lv2:appliesTo " + uri + " ;\n    rdfs:label " +
           text(program.name) + " ;\n    lv2:port";
    bool first = true;
    // One index serves both lists, so program.values keeps a slot for output parameters too, even
    // though they are skipped. The loop stops at the shorter list, and a parameter beyond it gets
    // no value in the preset.
    for (std::size_t i = 0; i < declaration.parameters.size() && i < program.values.size(); ++i) {
      const ParameterInfo& info = declaration.parameters[i];
      if (info.output) continue;
      // Always a decimal: hosts hand an integer literal on as an integer.
      out += std::string(first ? " [\n" : " , [\n") + "        lv2:symbol " + text(info.id) +
             " ;\n        pset:value " + decimal(program.values[i]) + "\n    ]";
      // Cleared only once a port is written: if parameter 0 is an output, parameter 1 must still
      // open the list without a comma.
      first = false;
    }
    out += " .\n\n";
  }
  return out;
}

}  // namespace zql::lv2
