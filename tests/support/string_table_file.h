#pragma once
// The program's string table as the source files hold it: the ids of resources/resource_ids.h
// and the texts of the STRINGTABLE in resources/shutdown_timer.rc. Native tests take their
// texts from here, as the Windows program takes them from its resources.
#include <map>
#include <string>

namespace string_table_file {

// Every id of the string table by its name ("IDS_TITLE" -> 100).
const std::map<std::string, int>& ids();
// The texts of the string table by id, with the resource script's escapes resolved.
const std::map<int, std::string>& texts();

// A TextSource (common/texts.h) over texts().
std::string text(int id);

}  // namespace string_table_file
