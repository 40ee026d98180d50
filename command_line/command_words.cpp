#include "command_line/command_words.h"

std::vector<std::string> commandLineWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  int quotes = 0;  // 1 within quotes; 2 for a moment after a quote that ended them
  std::size_t backslashes = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((c == ' ' || c == '\t') && quotes == 0) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      backslashes = 0;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      word += c;
      ++backslashes;
      continue;
    }
    if (c != '"') {
      word += c;
      backslashes = 0;
      continue;
    }
    if (backslashes % 2 == 0) {
      word.erase(word.size() - backslashes / 2);  // half of them stand for themselves
      ++quotes;
    } else {
      word.erase(word.size() - backslashes / 2 - 1);
      word += '"';
    }
    backslashes = 0;
    // Quotes in a row: the third of each three is a quote of the word.
    while (i + 1 < line.size() && line[i + 1] == '"') {
      ++i;
      if (++quotes == 3) {
        word += '"';
        quotes = 0;
      }
    }
    if (quotes == 2) quotes = 0;
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string quotedWord(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(word);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      quoted.append(backslashes + 1, '\\');  // 2n+1 in all: n backslashes and a quote
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, '\\');  // 2n before the closing quote: n backslashes
  return quoted + "\"";
}

std::string joinedWords(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + quotedWord(word);
  return line;
}
