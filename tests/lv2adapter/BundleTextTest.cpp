// The Turtle documents written from a declaration unlike the carrier's:
// ports from the channel counts and the parameters, outputs read-only,
// labels as scale points, presets without outputs or missing values.
#include <gtest/gtest.h>

#include <string>

#include "lv2/ttl/BundleText.h"
#include "tests/lv2adapter/Lv2Probe.h"

namespace {

using namespace zql::lv2;

// The statements of the port with index `index`.
std::string portText(const std::string& document, int index) {
  // The trailing " ;" keeps index 1 from matching "lv2:index 10 ;".
  const std::string key = "lv2:index " + std::to_string(index) + " ;";
  const std::size_t at = document.find(key);
  if (at == std::string::npos) return {};
  // The nearest bracket before the index opens the port, which holds as long as no nested block
  // comes before the index.
  const std::size_t begin = document.rfind('[', at);
  // Only a bracket indented by exactly four spaces ends the port; those of nested scale points sit
  // deeper and do not match.
  const std::size_t end = document.find("\n    ]", at);
  return document.substr(begin, end - begin);
}

TEST(BundleText, PortsFollowTheDeclaration) {
  // The pair is the minor and the micro version, checked at the end of this test. The probe's one
  // input, three outputs and four parameters take indices 0, 1 to 3 and 4 to 7, and the transport
  // port follows at 8.
  const std::string doc = pluginText(lv2probe::declaration(), {2, 5});
  // Each row lists text the port must contain and text it must not. The state output is declared
  // with a maximum of 99 but has two labels, so its expected maximum is 1, the index of the last
  // label; the " ;" after it rules out a longer number.
  const struct {
    int index;
    std::vector<const char*> statements;
    std::vector<const char*> absent;
  } ports[] = {
      {0, {"a lv2:InputPort , lv2:AudioPort", "lv2:symbol \"in\"", "lv2:name \"In\""}, {}},
      {1, {"a lv2:OutputPort , lv2:AudioPort", "lv2:symbol \"out_1\"", "\"Out 1\""}, {}},
      {3, {"lv2:symbol \"out_3\"", "lv2:name \"Out 3\""}, {}},
      {4,
       {"a lv2:InputPort , lv2:ControlPort", "lv2:symbol \"level\"", "lv2:default 2.0",
        "lv2:minimum -10.0", "lv2:maximum 10.0", "units:unit units:db"},
       {"lv2:portProperty"}},
      {5,
       {"lv2:symbol \"mode\"", "lv2:default 1", "lv2:maximum 2",
        "lv2:portProperty lv2:integer , lv2:enumeration", "rdfs:label \"Three\""},
       {}},
      {6,
       {"a lv2:OutputPort , lv2:ControlPort", "lv2:symbol \"state\"", "lv2:maximum 1 ;",
        "lv2:enumeration", "rdfs:label \"Busy\" ;\n            rdf:value 1"},
       {}},
      {7,
       {"a lv2:OutputPort , lv2:ControlPort", "lv2:symbol \"count\"", "lv2:maximum 9",
        "lv2:portProperty lv2:integer"},
       {"enumeration"}},
      {8, {"a lv2:InputPort , atom:AtomPort", "lv2:symbol \"transport\""}, {}},
  };
  for (const auto& port : ports) {
    const std::string text = portText(doc, port.index);
    // Stops the test here, since an empty text would pass all the checks for absent statements.
    ASSERT_FALSE(text.empty()) << "port " << port.index;
    for (const char* statement : port.statements) {
      EXPECT_NE(text.find(statement), std::string::npos) << port.index << ": " << statement;
    }
    for (const char* statement : port.absent) {
      EXPECT_EQ(text.find(statement), std::string::npos) << port.index << ": " << statement;
    }
  }
  // Nothing may follow the transport port at index 8.
  EXPECT_TRUE(portText(doc, 9).empty());
  EXPECT_NE(doc.find("a lv2:Plugin , doap:Project ;"), std::string::npos);
  EXPECT_NE(doc.find("lv2:minorVersion 2 ;\n    lv2:microVersion 5 ;"), std::string::npos);
}

TEST(BundleText, ManifestAndPresetsComeFromTheDeclaration) {
  // Both file names are built from the "lv2-probe" in the declaration's lv2 entry, and the
  // manifest must refer to the same two names.
  const zql::PluginDeclaration& d = lv2probe::declaration();
  EXPECT_EQ(binaryFile(d), "lv2-probe.so");
  EXPECT_EQ(pluginFile(d), "lv2-probe.ttl");
  const std::string manifest = manifestText(d);
  EXPECT_NE(manifest.find("<urn:zql:tests:lv2-probe>\n    a lv2:Plugin ;\n    lv2:binary "
                          "<lv2-probe.so> ;\n    rdfs:seeAlso <lv2-probe.ttl> ."),
            std::string::npos);
  EXPECT_NE(manifest.find("<urn:zql:tests:lv2-probe:preset:1>\n    a pset:Preset"),
            std::string::npos);
  // Two programs are declared and numbering starts at 0, so preset 1 is the last.
  EXPECT_EQ(manifest.find("preset:2"), std::string::npos);

  const std::string presets = presetsText(d);
  // A program gives values in parameter order; outputs and missing values are left out.
  EXPECT_NE(presets.find("rdfs:label \"Quiet\" ;\n    lv2:port [\n        lv2:symbol \"level\" ;\n"
                         "        pset:value -6.0\n    ] , [\n        lv2:symbol \"mode\" ;\n"
                         "        pset:value 0.0\n    ] ."),
            std::string::npos);
  // This program gives a value for level only. The closing "] ." right after it shows that no
  // entry for mode was added, not even its default.
  EXPECT_NE(presets.find("rdfs:label \"Loud\" ;\n    lv2:port [\n        lv2:symbol \"level\" ;\n"
                         "        pset:value 8.0\n    ] ."),
            std::string::npos);
  // Searches the whole document, so neither preset may mention the output parameter.
  EXPECT_EQ(presets.find("state"), std::string::npos);
}

}  // namespace
