#pragma once
// The words of a command line as Windows programs take it apart (CommandLineToArgvW, for what
// follows the program's name), and words put together so that they come apart again as they
// were: the plan's task passes its switches to the program this way, a program path with blanks
// or a script's arguments among them.
#include <string>
#include <string_view>
#include <vector>

// Blanks and tabs outside quotes part the words; quotes group and are removed; 2n backslashes
// before a quote are n backslashes and the quote groups, 2n+1 are n backslashes and a quote;
// other backslashes are themselves. Within quotes, the second of two quotes in a row is a quote
// and ends the quotes, as the system reads it.
std::vector<std::string> commandLineWords(std::string_view line);

// The word as commandLineWords gives it back: as it is where it is not empty and has no blank,
// tab or quote; otherwise in quotes, each quote and the backslashes right before a quote or the
// closing quote escaped.
std::string quotedWord(std::string_view word);

// The words, each quoted as needed, with a blank between them.
std::string joinedWords(const std::vector<std::string>& words);
