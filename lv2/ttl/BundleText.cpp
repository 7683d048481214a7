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

std::string uriRef(const std::string& uri) { return "<" + uri + ">"; }

const char* unitFor(const std::string& unit) {
  if (unit == "dB") return "units:db";
  if (unit == "%") return "units:pc";
  if (unit == "Hz") return "units:hz";
  if (unit == "ms") return "units:ms";
  if (unit == "s") return "units:s";
  return nullptr;
}

bool isWhole(const ParameterInfo& info) {
  return info.kind == ParameterKind::Int || info.kind == ParameterKind::Choice ||
         info.kind == ParameterKind::Bool;
}

std::string number(const ParameterInfo& info, float value) {
  return isWhole(info) ? integer(std::lround(value)) : decimal(value);
}

std::string scalePoints(const std::vector<std::string>& labels) {
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    out += i == 0 ? "        lv2:scalePoint [\n" : " , [\n";
    out += "            rdfs:label " + text(labels[i]) + " ;\n";
    out += "            rdf:value " + integer(static_cast<long>(i)) + "\n        ]";
  }
  return out.empty() ? out : out + " ;\n";
}

std::string audioPort(std::uint32_t index, bool input, const char* symbol, const char* name) {
  return std::string("    [\n        a lv2:") + (input ? "InputPort" : "OutputPort") +
         " , lv2:AudioPort ;\n        lv2:index " + integer(index) + " ;\n        lv2:symbol " +
         text(symbol) + " ;\n        lv2:name " + text(name) + "\n    ]";
}

std::string controlPort(Plugin& plugin, const Edition& edition, std::size_t c) {
  const ControlPort& port = edition.controls[c];
  const ParameterInfo& info = plugin.parameters[static_cast<std::size_t>(port.parameter)];
  std::vector<std::string> labels = port.output ? edition.outputLabels(plugin, c) : info.choices;
  std::string out = std::string("    [\n        a lv2:") +
                    (port.output ? "OutputPort" : "InputPort") + " , lv2:ControlPort ;\n";
  out += "        lv2:index " + integer(controlPortIndex(c)) + " ;\n";
  out += "        lv2:symbol " + text(port.symbol) + " ;\n";
  out += "        lv2:name " + text(info.name) + " ;\n";
  const bool enumerated = !labels.empty();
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

std::string transportPort(const Edition& edition) {
  return "    [\n        a lv2:InputPort , atom:AtomPort ;\n"
         "        atom:bufferType atom:Sequence ;\n"
         "        atom:supports time:Position ;\n"
         "        lv2:designation lv2:control ;\n"
         "        lv2:portProperty lv2:connectionOptional ;\n"
         "        lv2:index " +
         integer(transportPortIndex(edition)) + " ;\n        lv2:symbol " + text(kTransportSymbol) +
         " ;\n        lv2:name " + text(kTransportName) + "\n    ]";
}

}  // namespace

std::string presetUri(const Edition& edition, std::int32_t program) {
  return std::string(edition.uri) + ":preset:" + integer(program);
}

std::string manifestText(const Plugin& plugin, const Edition& edition, const BundleFiles& files) {
  std::string out = kPrefixes;
  out += uriRef(edition.uri) + "\n    a lv2:Plugin ;\n    lv2:binary " + uriRef(files.binary) +
         " ;\n    rdfs:seeAlso " + uriRef(files.plugin) + " .\n";
  for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
    out += "\n" + uriRef(presetUri(edition, p)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
           uriRef(edition.uri) + " ;\n    rdfs:seeAlso " + uriRef(files.presets) + " .\n";
  }
  return out;
}

std::string pluginText(Plugin& plugin, const Edition& edition, const Version& version) {
  std::string out = kPrefixes;
  out += uriRef(edition.uri) + "\n    a lv2:Plugin , lv2:UtilityPlugin , doap:Project ;\n";
  out += "    doap:name " + text(plugin.name) + " ;\n";
  out += "    doap:maintainer [\n        foaf:name " + text(plugin.vendor) + "\n    ] ;\n";
  out += "    lv2:minorVersion " + integer(version.minor) + " ;\n";
  out += "    lv2:microVersion " + integer(version.micro) + " ;\n";
  out += "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n";
  out += "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n";
  out += "    lv2:port\n";
  for (std::uint32_t ch = 0; ch < kAudioChannels; ++ch) {
    out += audioPort(kFirstAudioInput + ch, true, kAudioInputSymbols[ch], kAudioInputNames[ch]) +
           " ,\n";
  }
  for (std::uint32_t ch = 0; ch < kAudioChannels; ++ch) {
    out +=
        audioPort(kFirstAudioOutput + ch, false, kAudioOutputSymbols[ch], kAudioOutputNames[ch]) +
        " ,\n";
  }
  for (std::size_t c = 0; c < edition.controls.size(); ++c) {
    out += controlPort(plugin, edition, c) + " ,\n";
  }
  return out + transportPort(edition) + " .\n";
}

std::string presetsText(const Plugin& plugin, const Edition& edition) {
  std::string out = kPrefixes;
  for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
    const Program& program = plugin.programs[static_cast<std::size_t>(p)];
    out += uriRef(presetUri(edition, p)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
           uriRef(edition.uri) + " ;\n    rdfs:label " + text(program.name) + " ;\n    lv2:port";
    bool first = true;
    for (const ControlPort& port : edition.controls) {
      const auto parameter = static_cast<std::size_t>(port.parameter);
      if (port.output || parameter >= program.values.size()) continue;
      // Always a decimal: hosts hand an integer literal on as an integer.
      out += std::string(first ? " [\n" : " , [\n") + "        lv2:symbol " + text(port.symbol) +
             " ;\n        pset:value " + decimal(program.values[parameter]) + "\n    ]";
      first = false;
    }
    out += " .\n\n";
  }
  return out;
}

}  // namespace zql::lv2
