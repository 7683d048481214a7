// A private directory under $TMPDIR (else /tmp), removed with everything in
// it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zqltest {

// Creates a uniquely named directory on construction and deletes the whole tree on destruction. If
// creation fails the path stays empty, so check ok() before file(), which would otherwise turn
// "link" into "/link".
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp");
    pattern += "/zql-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name only after success.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace zqltest
