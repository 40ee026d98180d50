#pragma once
// Every text the user reads lives in one place, the program's string table
// (resources/shutdown_timer.rc), under an id of resources/resource_ids.h. Code names a text by
// its id; the platform layer installs where the texts come from (the Windows program loads them
// from its resources), so that portable code holds no words of its own. Messages are whole
// sentences whose placeholders %1 .. %9 formatText fills in, the one place where texts are put
// together.
#include <initializer_list>
#include <string>
#include <string_view>

#include "resources/resource_ids.h"

// Answers the text (UTF-8) for an id, or an empty text for an id it does not know.
using TextSource = std::string (*)(int id);

// Installed once at start, before any text is needed.
void setTextSource(TextSource source);

// The text for an id. Without a source, or for an id the source does not know, "#<id>", so
// that a missing text shows and can be found.
std::string text(int id);

// The text for an id with its placeholders %1 .. %9 replaced by the arguments in that order.
std::string formatText(int id, std::initializer_list<std::string_view> arguments);

// Replaces %1 .. %9 in pattern by the arguments; a placeholder without an argument, and every
// other %, stay as they are.
std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> arguments);
