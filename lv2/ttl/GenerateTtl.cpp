// Writes the bundle's Turtle documents from a fresh instance of the plug-in:
//   lv2-bundle-text BUNDLE_DIR BINARY MINOR MICRO
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "framework/PluginFactory.h"
#include "lv2/ttl/BundleText.h"

namespace {

bool writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s BUNDLE_DIR BINARY MINOR MICRO\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const zql::lv2::BundleFiles files{argv[2], "tambril-send.ttl", "presets.ttl"};
  const zql::lv2::Version version{std::atoi(argv[3]), std::atoi(argv[4])};
  const std::unique_ptr<zql::Plugin> plugin(zql::createPluginInstance());
  const zql::lv2::Edition& edition = zql::lv2::edition();
  const bool written = writeFile(dir + "/manifest.ttl", manifestText(*plugin, edition, files)) &&
                       writeFile(dir + "/" + files.plugin, pluginText(*plugin, edition, version)) &&
                       writeFile(dir + "/" + files.presets, presetsText(*plugin, edition));
  return written ? 0 : 1;
}
