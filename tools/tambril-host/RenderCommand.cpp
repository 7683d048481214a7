/*
 * Runs an audio file through a plug-in block by block and writes the result as a WAV file.
 * runRender opens the input first, since its rate sets up the Host, then loads the plug-in, checks
 * the channels, applies program and parameters through configure and only then opens the output.
 * Its loop splits interleaved frames into channels, processes them and joins the outputs again,
 * while Reporter shows the plug-in's status and meter. Failures are written to err and end the run
 * with status 1.
 */
#include "tools/tambril-host/RenderCommand.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tools/common/SoundFile.h"
#include "tools/tambril-host/RenderProgress.h"
#include "tools/vst2hosting/AudioBuffers.h"

namespace zqlhostcli {

using zqlvst2hosting::AudioBuffers;
using zqlvst2hosting::Host;
using zqlvst2hosting::HostSettings;
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitFailed = 1;
constexpr int kMaxBlockSize = 8192;
// This index and the next are fixed numbers, not looked up by name, so they must follow the
// plug-in's own order of parameters.
constexpr vst::VstInt32 kMeterParameter = 5;  // "Signal", steps 0 to 7
constexpr vst::VstInt32 kStatusParameter = 7;
constexpr auto kTickPeriod = std::chrono::milliseconds(100);
// The plug-in reports its meter about every 30 ms from its own thread.
constexpr auto kMeterSettle = std::chrono::milliseconds(70);
constexpr int kBarWidth = 20;
constexpr int kLineSteps = 10;  // lines per long file away from a terminal

// The whole text must be a number: "512x" fails because from_chars stops before the x. value may
// already be changed when this returns false.
bool parseBlockSize(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && value >= 1 && value <= kMaxBlockSize;
}

// Reads the meter and status the plug-in reports and prints what changed.
class Reporter {
 public:
  Reporter(Host& host, std::ostream& out, bool terminal, std::int64_t totalFrames, int rate)
      : host_(host), out_(out), terminal_(terminal), total_(totalFrames), rate_(rate) {}

  // Prints a status only when it differs from the last one, on a line of its own. On a terminal
  // the progress and meter are redrawn in place; elsewhere only long files get lines, at most one
  // for each tenth.
  void tick(std::int64_t done) {
    const std::string status = host_.parameterDisplay(kStatusParameter);
    const bool isLong = total_ >= static_cast<std::int64_t>(kLongFileSeconds * rate_);
    if (status != status_) {
      // The redrawn line has no newline, so it is wiped first or the status would be written into
      // it.
      clearLine();
      out_ << "Status: " << status << '\n';
      status_ = status;
    }
    const std::string meter = meterText(meterStep());
    const std::string progress = isLong ? progressBar(done, total_, kBarWidth) + " " +
                                              percent(done) + "  " + position(done) + "  "
                                        : std::string();
    if (terminal_) {
      // The carriage return goes back to the start of the line, and the escape sequence clears
      // what a longer earlier text left behind.
      out_ << '\r' << progress << meter << "\x1b[K";  // the status has its own lines
      out_.flush();
      lineShown_ = true;
    } else if (isLong) {
      // With 480000 frames in all and 100000 done this is 1000000 / 480000 = 2. A step passed
      // between two ticks gets no line, and step 0 gets none because lastStep_ starts at 0.
      const int step = static_cast<int>(done * kLineSteps / total_);
      if (step > lastStep_) {
        out_ << progress << meter << '\n';
        lastStep_ = step;
      }
    }
  }

  void finish(std::int64_t done, double elapsed) {
    clearLine();
    const double seconds = static_cast<double>(done) / rate_;
    out_ << "Done: " << done << " frames (" << durationText(seconds) << ") in "
         << durationText(elapsed);
    // A run too short to measure leaves the speed out instead of dividing by zero. The cast drops
    // the fraction: 60 seconds in 8 gives 7x.
    if (elapsed > 0.0) out_ << ", " << static_cast<long>(seconds / elapsed) << "x real time";
    out_ << ". " << meterText(meterStep()) << "  " << host_.parameterDisplay(kStatusParameter)
         << '\n';
  }

 private:
  // The meter is read from its display text; atoi gives 0 when that does not begin with a number.
  int meterStep() { return std::atoi(host_.parameterDisplay(kMeterParameter).c_str()); }
  std::string percent(std::int64_t done) const {
    // An empty file counts as complete, which also avoids dividing by zero.
    return std::to_string(total_ > 0 ? done * 100 / total_ : 100) + "%";
  }
  std::string position(std::int64_t done) const {
    return durationText(static_cast<double>(done) / rate_) + " / " +
           durationText(static_cast<double>(total_) / rate_);
  }
  void clearLine() {
    if (lineShown_) out_ << "\r\x1b[K";
    lineShown_ = false;
  }

  Host& host_;
  std::ostream& out_;
  bool terminal_;
  std::int64_t total_;
  int rate_;
  std::string status_;
  int lastStep_ = 0;
  bool lineShown_ = false;
};

bool configure(Host& host, const RenderOptions& options, std::ostream& out, std::ostream& err) {
  // The program is set before the assignments, so that they change values on top of it; the other
  // way round, the program would replace them.
  if (!options.program.empty()) {
    const auto programs = readPrograms(host);
    const int program = findProgram(programs, options.program);
    if (program < 0) {
      err << "tambril-host: no program '" << options.program << "' (the plug-in has "
          << programs.size() << "; `tambril-host info` lists them)\n";
      return false;
    }
    host.dispatch(vst::effSetProgram, 0, program);
    out << "Program " << program << ": " << programs[static_cast<std::size_t>(program)].name
        << '\n';
  }
  const auto parameters = readParameters(host);
  // Assignments run in the order given, so a later one for the same parameter wins. The first
  // failure ends the run.
  for (const Assignment& assignment : options.assignments) {
    std::string error;
    std::string note;
    if (!applyAssignment(host, parameters, assignment, error, note)) {
      err << "tambril-host: --set " << assignment.name << "=" << assignment.value << ": " << error
          << '\n';
      return false;
    }
    if (!note.empty()) err << "tambril-host: " << note << '\n';
    // Not null: applyAssignment has just found this name in the same list.
    const ParameterEntry* parameter = findParameter(parameters, assignment.name);
    // Prints the plug-in's display and not the text typed, so the user sees the value it really
    // took.
    out << parameter->name << " = " << host.parameterDisplay(parameter->index) << '\n';
  }
  return true;
}

// File channel for plug-in input c: a mono file feeds every input.
int sourceChannel(int input, int fileChannels) {
  // With a stereo file and four inputs, inputs 0 and 1 get channels 0 and 1, and inputs 2 and 3
  // get -1, which runRender turns into silence.
  if (fileChannels == 1) return 0;
  return input < fileChannels ? input : -1;
}

}  // namespace

bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error) {
  std::vector<std::string> positional;
  // Options and paths may be mixed in any order. An option that takes a value moves i past it, so
  // the value is never taken for a path.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--program") {
      if (!hasValue || args[i + 1].empty()) {
        error = "--program needs a number or a name";
        return false;
      }
      options.program = args[++i];
    } else if (arg == "--set") {
      Assignment assignment;
      if (!hasValue || !parseAssignment(args[i + 1], assignment)) {
        error = "--set needs NAME=VALUE";
        return false;
      }
      options.assignments.push_back(assignment);
      ++i;
    } else if (arg == "--block") {
      if (!hasValue || !parseBlockSize(args[i + 1], options.blockSize)) {
        error = "--block needs a number of frames, 1 to 8192";
        return false;
      }
      ++i;
    } else if (arg.rfind("--", 0) == 0) {
      // Other arguments that start with two dashes are refused, so a mistyped option does not
      // become a path.
      error = "unknown option '" + arg + "'";
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 3) {
    error = "render needs PLUGIN, IN.wav and OUT.wav";
    return false;
  }
  options.plugin = positional[0];
  options.input = positional[1];
  options.output = positional[2];
  return true;
}

void printRenderUsage(std::ostream& out) {
  out << "  render PLUGIN IN.wav OUT.wav [--program P] [--set NAME=VALUE]... [--block FRAMES]\n"
         "              run an audio file through the plug-in and write its track output\n"
         "              as a 32-bit float WAV file at the input's rate\n"
         "    --program P        a factory program, by number (as info lists them) or name\n"
         "    --set NAME=VALUE   a parameter, by id or name, in its own units; a choice by\n"
         "                       name: --set gain=3 --set bus=\"Bus 2\" (after --program)\n"
         "    --block FRAMES     frames per block, 1 to 8192 (default 512)\n";
}

int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err, bool terminal) {
  std::string error;
  zqltools::SoundReader input;
  if (!input.open(options.input, error)) {
    err << "tambril-host: " << error << '\n';
    return kExitFailed;
  }
  HostSettings settings;
  // The plug-in runs at the file's own rate, so nothing is resampled.
  settings.sampleRate = input.sampleRate();
  settings.blockSize = options.blockSize;
  Host host(settings);
  if (!host.load(options.plugin)) {
    err << "tambril-host: cannot load " << options.plugin << ": " << host.error() << '\n';
    return kExitFailed;
  }
  const int numInputs = host.effect()->numInputs;
  const int numOutputs = host.effect()->numOutputs;
  const int fileChannels = input.channels();
  // A mono file passes whatever the number of inputs. A file with more channels than inputs is
  // refused, since channels would be lost; one with fewer leaves the remaining inputs silent.
  if (fileChannels < 1 || (fileChannels > 1 && fileChannels > numInputs) || numOutputs < 1) {
    err << "tambril-host: " << options.input << " has " << fileChannels
        << " channels; the plug-in takes " << numInputs << " (a mono file feeds them all)\n";
    return kExitFailed;
  }
  host.open();
  out << "Rendering " << options.input << " (" << fileChannels << " ch, " << input.sampleRate()
      << " Hz, " << durationText(static_cast<double>(input.frames()) / input.sampleRate())
      << ") through " << host.effectName() << " into " << options.output << '\n';
  // This comes before the output is opened, so a wrong program or assignment ends the run without
  // touching that file.
  if (!configure(host, options, out, err)) return kExitFailed;

  zqltools::WavWriter writer;
  if (!writer.open(options.output, input.sampleRate(), numOutputs, error)) {
    err << "tambril-host: " << error << '\n';
    return kExitFailed;
  }
  // Set before resume and the first block, so the plug-in finds the transport running from the
  // start.
  host.timeInfo().flags |= vst::kVstTransportPlaying;
  host.resume();

  const int block = options.blockSize;
  AudioBuffers inputs(numInputs, block);
  AudioBuffers outputs(numOutputs, block);
  std::vector<float> fileFrames(static_cast<std::size_t>(block) * fileChannels);
  std::vector<float> outFrames(static_cast<std::size_t>(block) * numOutputs);
  Reporter reporter(host, out, terminal, input.frames(), input.sampleRate());
  const auto start = Clock::now();
  auto nextTick = start;
  std::int64_t done = 0;
  for (;;) {
    const auto frames = static_cast<int>(input.read(fileFrames.data(), block));
    // The last block may be shorter than the others; frames, not block, sets how much is copied,
    // processed and written.
    if (frames <= 0) break;
    for (int c = 0; c < numInputs; ++c) {
      // The file's samples are interleaved: in a stereo file, frame 3 of channel 1 is sample 3 * 2
      // + 1 = 7.
      const int source = sourceChannel(c, fileChannels);
      std::vector<float>& channel = inputs.channel(c);
      for (int i = 0; i < frames; ++i) {
        channel[i] =
            source < 0 ? 0.0f : fileFrames[static_cast<std::size_t>(i * fileChannels + source)];
      }
    }
    host.process(inputs.data(), outputs.data(), frames);
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < numOutputs; ++c) {
        outFrames[static_cast<std::size_t>(i * numOutputs + c)] = outputs.channel(c)[i];
      }
    }
    if (!writer.write(outFrames.data(), frames, error)) {
      err << "tambril-host: " << options.output << ": " << error << '\n';
      return kExitFailed;
    }
    done += frames;
    // nextTick begins at start, so the first block reports at once. The next time is counted from
    // now, so a slow block does not cause a burst of ticks after it.
    if (const auto now = Clock::now(); now >= nextTick) {
      reporter.tick(done);
      nextTick = now + kTickPeriod;
    }
  }
  host.suspend();
  // The header is finished here, so only this result tells whether the file is complete; leaving
  // it to the destructor would lose the error.
  if (!writer.close(error)) {
    err << "tambril-host: " << options.output << ": " << error << '\n';
    return kExitFailed;
  }
  // Taken before the wait below, which would otherwise count as rendering time.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // The wait spans two of the plug-in's meter reports, so the last tick and the summary show the
  // end of the file and not an earlier block.
  std::this_thread::sleep_for(kMeterSettle);
  reporter.tick(done);
  reporter.finish(done, elapsed);
  return 0;
}

}  // namespace zqlhostcli
