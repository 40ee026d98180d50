// Opens the settings store on arbitrary bytes and reads everything in it. Expected errors are
// the store's exceptions; anything else (a crash, a sanitizer report, another exception) is a
// finding. Also checks that whatever the XML layer accepts, it saves in a form it reads again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/file_io.h"
#include "config/str_to_int.h"
#include "config/xml_config.h"
#include "config/xml_document.h"

namespace {

// One file per fuzzing process, removed when it ends.
const std::string& inputPath() {
  static const std::string path = [] {
    std::string pattern = "/tmp/config-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
  }();
  static const bool cleanup = (std::atexit([] { unlink(inputPath().c_str()); }), true);
  (void)cleanup;
  return path;
}

void writeInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

void readEverything(const TXMLConfig& config) {
  std::vector<std::string> sections;
  config.ReadSections(sections);
  for (const std::string& section : sections) {
    std::vector<std::string> keys;
    config.ReadKeys(section, keys);
    for (const std::string& key : keys) {
      config.ReadString(section, key, "");
      try {
        config.ReadInteger(section, key, 0);
      } catch (const ConversionError&) {
      }
      try {
        config.ReadBoolean(section, key, false);
      } catch (const ConversionError&) {
      }
    }
  }
}

void saveAndReload(const uint8_t* data, size_t size) {
  auto doc = createXmlDocument();
  try {
    doc->load(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const XmlError&) {
    return;
  }
  auto again = createXmlDocument();
  again->load(doc->save());  // an XmlError here escapes: the layer wrote what it cannot read
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeInput(data, size);
  try {
    const TXMLConfig config(inputPath());
    readEverything(config);
  } catch (const XmlError&) {
  } catch (const FileError&) {
  }
  saveAndReload(data, size);
  return 0;
}
