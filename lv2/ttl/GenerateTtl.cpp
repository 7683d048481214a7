// Writes the bundle's Turtle documents from the library's plug-in
// declaration, without making an instance:
//   lv2-bundle-text BUNDLE_DIR BINARY MINOR MICRO
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/PluginFactory.h"
#include "lv2/ttl/BundleText.h"

namespace {

// The stream is closed before it is tested because close flushes the buffered text, so a write
// that only fails then still counts. A path that cannot be opened ends the same way.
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
  using namespace zql::lv2;
  const zql::PluginDeclaration& declaration = zql::pluginDeclaration();
  const std::string dir = argv[1];
  // Compared before the first write, so a mismatch leaves the bundle directory as it was. It
  // returns 2 like wrong usage, while a failed write returns 1.
  if (binaryFile(declaration) != argv[2]) {
    std::fprintf(stderr, "the build names the library %s, the declaration %s\n", argv[2],
                 binaryFile(declaration).c_str());
    return 2;
  }
  const Version version{std::atoi(argv[3]), std::atoi(argv[4])};
  // The && chain stops at the first file that fails; files written before it stay in place.
  const bool written =
      writeFile(dir + "/manifest.ttl", manifestText(declaration)) &&
      writeFile(dir + "/" + pluginFile(declaration), pluginText(declaration, version)) &&
      writeFile(dir + "/" + presetsFile(declaration), presetsText(declaration));
  return written ? 0 : 1;
}
