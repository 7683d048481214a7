// What the plug-in asked of the host, from which thread, and which of the
// thread rules its calls broke. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zqlclaphosting {

struct HostCall {
  std::string name;  // "params.request_flush", "log", "get_extension clap.params", ...
  std::thread::id thread;
  bool mainThread = false;
  bool audioThread = false;  // inside one of the host's audio-thread calls
};

struct LogMessage {
  std::int32_t severity = 0;
  std::string text;
};

class CallLog {
 public:
  void record(const HostCall& call);
  void violation(const std::string& what);
  void log(std::int32_t severity, const std::string& text);
  void clear();

  std::vector<HostCall> calls() const;
  std::size_t count(const std::string& name) const;
  // Every broken rule, in the order they happened.
  std::vector<std::string> violations() const;
  std::vector<LogMessage> messages() const;

 private:
  mutable std::mutex mutex_;
  std::vector<HostCall> calls_;
  std::vector<std::string> violations_;
  std::vector<LogMessage> messages_;
};

}  // namespace zqlclaphosting
