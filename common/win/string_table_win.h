#pragma once
// The texts of the program's string table (common/texts.h) for the Windows layer.
#include <initializer_list>
#include <string>
#include <string_view>

// Makes the string table of the running executable the source of all texts.
void useStringTable();

// A text, and a text with its placeholders filled in, as the Windows API takes them.
std::wstring wideText(int id);
std::wstring wideFormat(int id, std::initializer_list<std::string_view> arguments);
