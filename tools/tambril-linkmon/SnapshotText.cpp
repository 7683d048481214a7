/*
 * Renders a snapshot as an aligned table or as one line of JSON. Both printers walk the buses in
 * order and share the same rules: bus numbers start at 1, rates need more than one timed block,
 * and a negative age counts as unknown. Absent values become "-" in the table and null in JSON.
 * printProblemJson writes the same region, status and buses keys as a successful snapshot, so a
 * script can read either result.
 */
#include "tools/tambril-linkmon/SnapshotText.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/common/TextTable.h"
#include "tools/tambril-linkmon/RegionFile.h"

namespace zqlmon {
namespace {

constexpr double kBarFloorDb = -60.0;
constexpr int kTableBarWidth = 16;
constexpr double kNanosPerMilli = 1e6;

std::string format(const char* pattern, double value) {
  char text[64];
  // snprintf cuts a longer result to 63 characters, which matters for "%.0f" with a huge value.
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string dbText(float peak) {
  const double db = peakDbfs(peak);
  if (std::isinf(db)) return "-inf";
  // Only levels above full scale get a plus sign: 1.5 prints as +1.5, -6 as -6.0.
  return format(db > 0.0 ? "%+.1f" : "%.1f", db);
}

std::string transportText(const BusStatus& bus) {
  if (!bus.hasBlock) return "-";
  if (!bus.hasTimeInfo) return "no time info";
  return std::string(bus.playing ? "playing" : "stopped") + " @ " +
         format("%.0f", bus.samplePosition);
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 could be negative and
    // be escaped as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Numbers JSON can hold, else null.
std::string jsonNumber(double value) {
  // JSON has no NaN or infinity, so an infinite dBFS value is written as null. Nine significant
  // digits are enough to restore a float exactly.
  return std::isfinite(value) ? format("%.9g", value) : "null";
}

const char* jsonBool(bool value) { return value ? "true" : "false"; }

void printBusJson(const BusStatus& bus, std::ostream& out) {
  // A rate needs an interval between blocks, so one block isn't enough.
  const bool timed = bus.timing.blocks > 1;
  out << "{\"bus\":" << bus.index + 1 << ",\"state\":\"" << (bus.active ? "active" : "idle")
      << "\",\"writeCount\":" << bus.writeCount << ",\"lost\":" << bus.lost;
  // The object closes early here: a bus without a block has no blockRateHz or sampleRateHz keys at
  // all, and newest is null.
  if (!bus.hasBlock) {
    out << ",\"newest\":null}";
    return;
  }
  // An age of 2500000 ns is written as 2.5 ms.
  out << ",\"newest\":{\"frames\":" << bus.frames << ",\"peak\":" << jsonNumber(bus.peak)
      << ",\"peakDbfs\":" << jsonNumber(peakDbfs(bus.peak)) << ",\"ageMs\":"
      << (bus.timing.ageNs >= 0 ? jsonNumber(static_cast<double>(bus.timing.ageNs) / kNanosPerMilli)
                                : "null")
      << ",\"hasTimeInfo\":" << jsonBool(bus.hasTimeInfo)
      << ",\"playing\":" << jsonBool(bus.playing)
      << ",\"samplePosition\":" << jsonNumber(bus.samplePosition) << "}"
      << ",\"blockRateHz\":" << (timed ? jsonNumber(bus.timing.blockRateHz) : "null")
      << ",\"sampleRateHz\":" << (timed ? jsonNumber(bus.timing.frameRateHz) : "null") << "}";
}

}  // namespace

std::string peakBar(float peak, int width) {
  const double db = peakDbfs(peak);
  // Maps -60..0 dBFS to 0..1: -15 dBFS gives 45 / 60 = 0.75, which fills 12 of 16 cells.
  double fraction = std::isinf(db) ? 0.0 : (db - kBarFloorDb) / -kBarFloorDb;
  // The clamp keeps filled between 0 and width; otherwise a level above 0 dBFS would make width -
  // filled negative and the cast to size_t enormous. fmax also turns a NaN into 0.
  fraction = std::fmin(1.0, std::fmax(0.0, fraction));
  const int filled = static_cast<int>(std::lround(fraction * width));
  return "|" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), '.') + "|";
}

void printSnapshotTable(const Snapshot& snapshot, std::ostream& out) {
  using zqltools::TextTable;
  out << "Region " << snapshot.path << " (" << layoutName() << ")\n";
  TextTable table({{"Bus"},
                   {"State"},
                   {"Writes", TextTable::Align::Right},
                   {"Frames", TextTable::Align::Right},
                   {"Blocks/s", TextTable::Align::Right},
                   {"Age ms", TextTable::Align::Right},
                   {"Peak"},
                   {"dBFS", TextTable::Align::Right},
                   {"Transport"},
                   {"Lost", TextTable::Align::Right}});
  for (const BusStatus& bus : snapshot.buses) {
    const bool timed = bus.timing.blocks > 1;
    // The cells must stay in the order of the headings above. The newest block's fields are read
    // only when hasBlock is set.
    table.addRow({"Bus " + std::to_string(bus.index + 1), bus.active ? "active" : "idle",
                  std::to_string(bus.writeCount), bus.hasBlock ? std::to_string(bus.frames) : "-",
                  timed ? format("%.1f", bus.timing.blockRateHz) : "-",
                  bus.hasBlock && bus.timing.ageNs >= 0
                      ? format("%.0f", static_cast<double>(bus.timing.ageNs) / kNanosPerMilli)
                      : "-",
                  peakBar(bus.hasBlock ? bus.peak : 0.0f, kTableBarWidth),
                  bus.hasBlock ? dbText(bus.peak) : "-", transportText(bus),
                  std::to_string(bus.lost)});
  }
  table.print(out);
}

void printSnapshotJson(const Snapshot& snapshot, std::ostream& out) {
  out << "{\"region\":" << jsonString(snapshot.path) << ",\"status\":\"opened\",\"buses\":[";
  for (std::size_t i = 0; i < snapshot.buses.size(); ++i) {
    // The comma goes before each element but the first, so an empty list still gives valid JSON.
    if (i > 0) out << ',';
    printBusJson(snapshot.buses[i], out);
  }
  out << "]}\n";
}

void printProblemJson(const std::string& path, const char* status, const std::string& problem,
                      std::ostream& out) {
  // status is written without escaping, so pass a plain word such as those resultName returns;
  // path and problem are escaped.
  out << "{\"region\":" << jsonString(path) << ",\"status\":\"" << status
      << "\",\"message\":" << jsonString(problem) << ",\"buses\":[]}\n";
}

}  // namespace zqlmon
