// The platform tools' request: the descriptor document and the bulk value
// read and write.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "framework/JsonWriter.h"
#include "framework/Plugin.h"

namespace zql {
namespace {

enum ToolsRequest : std::int32_t { describe = 1, setValues = 2, getValues = 3 };

constexpr double kSdkToolsVersion = 1.0;
constexpr std::size_t kUniqueIdScratch = 24;
constexpr std::size_t kValueBytes = 4;

const char* kindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Int:
      return "int";
    case ParameterKind::Bool:
      return "bool";
    case ParameterKind::Choice:
      return "choice";
    default:
      return "float";
  }
}

const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

void appendParameter(std::string& out, std::int32_t index, const ParameterInfo& info) {
  out += index == 0 ? "{" : ",{";
  out += "\"index\":";
  appendJsonNumber(out, index);
  out += ",\"id\":";
  appendJsonString(out, info.id);
  out += ",\"name\":";
  appendJsonString(out, info.name);
  out += ",\"unit\":";
  appendJsonString(out, info.unit);
  out += ",\"kind\":";
  appendJsonString(out, kindName(info.kind));
  out += ",\"min\":";
  appendJsonNumber(out, info.min);
  out += ",\"max\":";
  appendJsonNumber(out, info.max);
  out += ",\"default\":";
  appendJsonNumber(out, info.defaultValue);
  out += ",\"skew\":";
  appendJsonNumber(out, info.skew);
  out += ",\"log\":";
  appendJsonBool(out, info.log);
  out += ",\"decimals\":";
  appendJsonNumber(out, info.decimals);
  out += ",\"choices\":";
  appendJsonArray(out, info.choices,
                  [](std::string& o, const std::string& choice) { appendJsonString(o, choice); });
  out += "}";
}

void appendProgram(std::string& out, std::size_t index, const Program& program) {
  out += index == 0 ? "{" : ",{";
  out += "\"name\":";
  appendJsonString(out, program.name);
  out += ",\"values\":";
  appendJsonArray(out, program.values,
                  [](std::string& o, float value) { appendJsonNumber(o, value); });
  out += "}";
}

void appendDocument(std::string& out, const Plugin& plugin) {
  out += "{\"sdkTools\":";
  appendJsonNumber(out, kSdkToolsVersion);
  out += ",\"name\":";
  appendJsonString(out, textOrEmpty(plugin.name));
  out += ",\"vendor\":";
  appendJsonString(out, textOrEmpty(plugin.vendor));
  char uniqueId[kUniqueIdScratch];
  std::snprintf(uniqueId, sizeof(uniqueId), ",\"uniqueId\":%u",
                static_cast<unsigned>(static_cast<std::uint32_t>(plugin.uniqueId)));
  out += uniqueId;
  out += ",\"version\":";
  appendJsonNumber(out, plugin.version);
  out += ",\"isInstrument\":";
  appendJsonBool(out, plugin.isInstrument);
  out += ",\"mpe\":";
  appendJsonBool(out, plugin.mpeEnabledParam >= 0);
  out += ",\"numInputs\":";
  appendJsonNumber(out, plugin.numInputs);
  out += ",\"numOutputs\":";
  appendJsonNumber(out, plugin.numOutputs);
  out += ",\"params\":[";
  for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
    appendParameter(out, i, plugin.parameters[static_cast<std::size_t>(i)]);
  }
  out += "],\"programs\":[";
  for (std::size_t j = 0; j < plugin.programs.size(); ++j) {
    appendProgram(out, j, plugin.programs[j]);
  }
  out += "]}";
}

}  // namespace

std::int32_t Plugin::handleToolsRequest(std::int32_t selector, void* ptr) {
  if (ptr == nullptr) return 0;
  switch (selector) {
    case describe: {
      try {
        descriptorBuffer.clear();
        appendDocument(descriptorBuffer, *this);
      } catch (const std::bad_alloc&) {
        descriptorBuffer.clear();
        return 0;
      }
      if (descriptorBuffer.size() >
          static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return 0;
      const char* text = descriptorBuffer.c_str();
      std::memcpy(ptr, &text, sizeof(text));
      return static_cast<std::int32_t>(descriptorBuffer.size());
    }
    case setValues: {
      const auto* block = static_cast<const unsigned char*>(ptr);
      std::int32_t count = 0;
      std::memcpy(&count, block, sizeof(count));
      if (count != numParameters()) return 0;
      for (std::int32_t i = 0; i < count; ++i) {
        float plain = 0.0f;
        std::memcpy(&plain, block + kValueBytes * (1 + static_cast<std::size_t>(i)), sizeof(plain));
        setParameterPlain(i, plain);  // a NaN leaves the parameter as it is
      }
      resetPending.store(true, std::memory_order_release);
      return count;
    }
    case getValues: {
      auto* array = static_cast<unsigned char*>(ptr);
      for (std::int32_t i = 0; i < numParameters(); ++i) {
        const float plain = getParameterPlain(i);
        std::memcpy(array + kValueBytes * static_cast<std::size_t>(i), &plain, sizeof(plain));
      }
      return numParameters();
    }
    default:
      return 0;
  }
}

}  // namespace zql
