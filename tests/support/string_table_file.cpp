#include "tests/support/string_table_file.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace string_table_file {

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A resource script's string literal without its quotes: "" is a quote, \n, \t and \\ as in C.
// Any other backslash is refused: the resource compiler would turn "C:\backup" into a
// backspace and drop the backslash of "\S", so the program would show another text than the one
// the tests read here.
std::string unescape(const std::string& literal) {
  std::string result;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    const char next = i + 1 < literal.size() ? literal[i + 1] : '\0';
    if (c == '"' && next == '"') {
      result += '"';
      ++i;
    } else if (c == '\\' && (next == 'n' || next == 't' || next == '\\')) {
      result += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
      ++i;
    } else if (c == '\\') {
      throw std::runtime_error("the string table has a backslash that is no escape of the resource "
                               "compiler (write \\\\ for one): " + literal);
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

const std::map<std::string, int>& ids() {
  static const std::map<std::string, int> found = [] {
    std::map<std::string, int> result;
    const std::string header = fileText(TIMER_SOURCE_DIR "/resources/resource_ids.h");
    const std::regex define(R"(#define\s+(IDS_\w+)\s+(\d+))");
    for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it)
      result[(*it)[1]] = std::stoi((*it)[2]);
    return result;
  }();
  return found;
}

const std::map<int, std::string>& texts() {
  static const std::map<int, std::string> found = [] {
    std::map<int, std::string> result;
    const std::string script = fileText(TIMER_SOURCE_DIR "/resources/shutdown_timer.rc");
    const std::size_t table = script.find("\nSTRINGTABLE");
    const std::size_t begin = script.find("\nBEGIN", table);
    const std::size_t end = script.find("\nEND", begin);
    if (table == std::string::npos || begin == std::string::npos || end == std::string::npos)
      throw std::runtime_error("no STRINGTABLE in the resource script");
    const std::string entries = script.substr(begin, end - begin);
    const std::regex entry(R"re((IDS_\w+)\s*,?\s*"((?:[^"]|"")*)")re");
    for (std::sregex_iterator it(entries.begin(), entries.end(), entry), stop; it != stop; ++it) {
      const auto id = ids().find((*it)[1]);
      if (id == ids().end()) throw std::runtime_error("unknown id " + (*it)[1].str());
      result[id->second] = unescape((*it)[2]);
    }
    return result;
  }();
  return found;
}

std::string text(int id) {
  const auto found = texts().find(id);
  return found == texts().end() ? std::string() : found->second;
}

}  // namespace string_table_file
