/*
 * Parses the arguments of tambril-linkmon into a mode and its settings, and prints the usage and
 * version texts. One pass over the arguments notes flags and checks each value on its own. The
 * rules about which options go together are applied afterwards, so the order on the command line
 * does not matter to them. The first problem ends the parsing with a message in error.
 */
#include "tools/tambril-linkmon/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "link/LinkLayout.h"

namespace zqlmon {
namespace {

constexpr double kMaxSeconds = 24.0 * 3600.0;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;

// The whole text must be one number: "12x" stops before the end, and an overflow is reported in
// ec. Leading spaces and a plus sign are refused too. "12x" still leaves 12 in value, so use it
// only when the result is true.
bool parseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseSeconds(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod also takes forms such as "1e3" and "inf"; the finite and range checks below drop
  // infinities and NaN. The value may be overwritten even when the result is false.
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(value) && value > 0.0 && value <= kMaxSeconds;
}

// "2", "Bus 2" or "bus2" name the second bus.
bool parseBus(std::string text, int& index) {
  // The forms with a space come first: if "Bus" matched "Bus 2" first, " 2" would remain and
  // parseInt refuses the space. At most one prefix is removed.
  for (const char* prefix : {"Bus ", "bus ", "Bus", "bus"}) {
    if (text.rfind(prefix, 0) == 0) {
      text.erase(0, std::char_traits<char>::length(prefix));
      break;
    }
  }
  int number = 0;
  // index is left alone on failure. "bus2" leaves "2", which is stored as 1.
  if (!parseInt(text, number) || number < 1 || number > zqlcar::kLinkBusCount) return false;
  index = number - 1;
  return true;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool once = false;
  bool json = false;
  bool record = false;
  bool haveSeconds = false;
  // Options read before the problem stay in the result, so callers must look at error before using
  // them.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    // Help and version return at once: later arguments are not looked at, but a bad one earlier
    // has already failed.
    if (arg == "-h" || arg == "--help") {
      options.mode = Mode::Help;
      return parsed;
    } else if (arg == "--version") {
      options.mode = Mode::Version;
      return parsed;
    } else if (arg == "--once") {
      once = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--region") {
      if (!hasValue || args[i + 1].empty()) return fail("--region needs a PATH");
      // The next argument is taken as the path whatever it looks like, even "--json". Advancing i
      // keeps it from being parsed as an option.
      options.region = args[++i];
    } else if (arg == "--record") {
      // Both values must exist, so i + 2 has to be a valid index; this also covers the reads
      // below.
      if (i + 2 >= args.size()) return fail("--record needs BUS and FILE.wav");
      if (!parseBus(args[i + 1], options.recordBus)) {
        return fail("--record: BUS is 1 to 4, not '" + args[i + 1] + "'");
      }
      options.recordFile = args[i + 2];
      if (options.recordFile.empty()) return fail("--record needs a FILE.wav");
      record = true;
      i += 2;
    } else if (arg == "--seconds") {
      if (!hasValue || !parseSeconds(args[i + 1], options.seconds)) {
        return fail("--seconds needs a number of seconds above 0 (at most a day)");
      }
      haveSeconds = true;
      ++i;
    } else if (arg == "--rate") {
      int rate = 0;
      if (!hasValue || !parseInt(args[i + 1], rate) || rate < kMinRate || rate > kMaxRate) {
        return fail("--rate needs a sample rate in Hz, 1000 to 768000");
      }
      options.sampleRate = rate;
      ++i;
    } else {
      return fail("unknown argument '" + arg + "'");
    }
  }
  if (record && (once || json)) return fail("--record cannot be combined with --once or --json");
  // Unequal means exactly one of the two was given, and record tells which message fits.
  if (record != haveSeconds) {
    return fail(record ? "--record needs --seconds S" : "--seconds belongs to --record");
  }
  if (options.sampleRate && !record) return fail("--rate belongs to --record");
  if (record) {
    options.mode = Mode::Record;
  } else if (json) {
    // --json wins when --once is given as well. With none of the three flags the mode keeps its
    // default, Live.
    options.mode = Mode::Json;
  } else if (once) {
    options.mode = Mode::Once;
  }
  return parsed;
}

void printUsage(std::ostream& out) {
  out << "usage: tambril-linkmon [--region PATH] [--once | --json]\n"
         "       tambril-linkmon [--region PATH] --record BUS FILE.wav --seconds S [--rate HZ]\n"
         "       tambril-linkmon --version\n"
         "\n"
         "Shows the four buses of the carrier link, refreshed ten times a second\n"
         "(Ctrl-C ends it).\n"
         "  --once            print one snapshot and exit\n"
         "  --json            print one snapshot as JSON and exit\n"
         "  --record BUS FILE.wav --seconds S\n"
         "                    write S seconds of the carrier on BUS (1 to 4) to a\n"
         "                    32-bit float stereo WAV file, from the next block on\n"
         "  --rate HZ         sample rate of the recording (default: measured)\n"
         "  --region PATH     read this region file instead of\n"
         "                    "
      << zqlcar::kLinkPrimaryPath << " (or " << zqlcar::kLinkFallbackPath
      << ")\n"
         "\n"
         "Exit status: 0 done, 1 no region or nothing recorded, 2 bad arguments,\n"
         "3 the region file belongs to another layout or cannot be used.\n";
}

// ZQL_VERSION must be a string literal, as it is joined to its neighbours at compile time.
void printVersion(std::ostream& out) { out << "tambril-linkmon " ZQL_VERSION "\n"; }

}  // namespace zqlmon
