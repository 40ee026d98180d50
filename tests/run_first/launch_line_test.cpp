// The one command line that starts a program run first, for every kind of program and script,
// with blanks, quotes, %, ^, & and the other characters cmd.exe reads in paths and arguments:
// the lines as built, and what cmd.exe makes of a script's line when it reads it as Microsoft
// documents it (a model below): the path and the arguments as the user typed them, and never a
// second command, a redirection or an expanded variable.
#include "run_first/launch_line.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/program_error.h"
#include "common/texts.h"

namespace {

constexpr char kSystem[] = "C:\\Windows\\System32";
constexpr char kCmd[] = "\"C:\\Windows\\System32\\cmd.exe\" /d /e:on /v:off /s /c ";
constexpr char kPowerShell[] =
    "\"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile "
    "-NonInteractive -ExecutionPolicy RemoteSigned -File ";

TEST(LaunchLine, EveryKindOfProgramWithBlanksQuotesAndCmdsCharacters) {
  struct Case {
    const char* name;
    RunFirst run;
    LaunchLine expected;
  };
  const std::string cmd = std::string(kSystem) + "\\cmd.exe";
  const std::string powerShell =
      std::string(kSystem) + "\\WindowsPowerShell\\v1.0\\powershell.exe";
  const Case cases[] = {
      {"a program without arguments",
       {"C:\\Tools\\sync.exe", "", 5},
       {"C:\\Tools\\sync.exe", "\"C:\\Tools\\sync.exe\"", "C:\\Tools"}},
      // A program reads its own command line: the text goes as it was typed, nothing between.
      {"a program, its arguments as typed",
       {"C:\\Program Files\\Backup & Co\\run.EXE", "/job \"Meine Dateien\" 50% ^x & y", 5},
       {"C:\\Program Files\\Backup & Co\\run.EXE",
        "\"C:\\Program Files\\Backup & Co\\run.EXE\" /job \"Meine Dateien\" 50% ^x & y",
        "C:\\Program Files\\Backup & Co"}},
      {"a .com in a drive's root", {"D:\\x.com", "a", 5}, {"D:\\x.com", "\"D:\\x.com\" a", "D:\\"}},
      {"a program on a network share",
       {"\\\\nas\\tools\\vm.exe", "stop", 5},
       {"\\\\nas\\tools\\vm.exe", "\"\\\\nas\\tools\\vm.exe\" stop", "\\\\nas\\tools"}},
      {"a .cmd without arguments",
       {"C:\\Skripte\\backup.cmd", "", 5},
       {cmd, std::string(kCmd) + "\"\"C:\\Skripte\\backup.cmd\"\"", "C:\\Skripte"}},
      {"a .bat with blanks in its path and arguments",
       {"C:\\Meine Skripte\\Sicherung jetzt.BAT", "D:\\Ziel \"Meine Dateien\"", 5},
       {cmd,
        std::string(kCmd) + "\"\"C:\\Meine Skripte\\Sicherung jetzt.BAT\" D:\\Ziel \"Meine Dateien\"\"",
        "C:\\Meine Skripte"}},
      // Outside the typed quotes & | < > ( ) ^ get a ^; inside them they stay; % gets its guard
      // everywhere, the path too.
      {"a .cmd with cmd's characters",
       {"C:\\100% & (neu)\\a^b.cmd", "x&y \"p&q|r\" 50% %PATH% ^ (a) <in >out |more", 5},
       {cmd,
        std::string(kCmd) +
            "\"\"C:\\100%%cd:~,% & (neu)\\a^b.cmd\" x^&y \"p&q|r\" 50%%cd:~,% %%cd:~,%PATH%%cd:~,% "
            "^^ ^(a^) ^<in ^>out ^|more\"",
        "C:\\100% & (neu)"}},
      {"a .cmd, a quote left open",
       {"C:\\s.cmd", "\"a & b", 5},
       {cmd, std::string(kCmd) + "\"\"C:\\s.cmd\" \"a & b\"", "C:\\"}},
      {"a .ps1 with blanks and quotes",
       {"\\\\nas\\skripte\\VMs herunterfahren.ps1", "-Name \"VM 1\" -Force", 5},
       {powerShell,
        std::string(kPowerShell) +
            "\"\\\\nas\\skripte\\VMs herunterfahren.ps1\" -Name \"VM 1\" -Force",
        "\\\\nas\\skripte"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaunchLine line = launchLine(c.run, kSystem);
    EXPECT_EQ(line.application, c.expected.application);
    EXPECT_EQ(line.commandLine, c.expected.commandLine);
    EXPECT_EQ(line.folder, c.expected.folder);
  }
}

// ---- cmd.exe's reading of its line, as a model --------------------------------------------
//
// What cmd.exe does with the line after "/s /c" (cmd /? and Microsoft's documentation of cmd and
// of its escape character), in the two steps that matter here:
// 1. It removes the first and the last quote of the text after /c.
// 2. Percent: %name% is the variable's value where it is defined, and stays as it is where it is
//    not, the reading going on at the second %; %name:~start,length% is part of the value, and
//    with neither number nothing; on a command line there is no %% for a %. This happens
//    inside quotes too.
// 3. Quotes toggle; outside them ^ makes the next character an ordinary one and is removed, and
//    & | < > ( ) end the command, redirect or group: any such is a second command here.
// The environment holds a few variables as a user's does.
const std::map<std::string, std::string> kEnvironment = {
    {"PATH", "C:\\Windows\\system32;C:\\Windows"},
    {"cd", "C:\\Users\\Anna"},
    {"USERNAME", "Anna"},
    {"X", "1 & calc"},  // a variable whose value would run a program where it expanded
};

std::optional<std::string> variable(const std::string& name) {
  const std::size_t colon = name.find(":~");
  const std::string base = colon == std::string::npos ? name : name.substr(0, colon);
  const auto found = kEnvironment.find(base);
  if (found == kEnvironment.end()) return std::nullopt;
  if (colon == std::string::npos) return found->second;
  // Only the form the builder uses: ":~," (no start, no length) is nothing.
  if (name.substr(colon) == ":~,") return std::string();
  ADD_FAILURE() << "a substring the model does not know: " << name;
  return found->second;
}

std::string expandPercents(const std::string& line) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '%') {
      out += line[i++];
      continue;
    }
    const std::size_t close = line.find('%', i + 1);
    if (close == std::string::npos) {
      out += line.substr(i);
      break;
    }
    const std::optional<std::string> value = variable(line.substr(i + 1, close - i - 1));
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      out += '%';
      i = close;  // the second % may open the next one
    }
  }
  return out;
}

struct CmdReading {
  std::string text;           // what the command is, quotes kept, carets removed
  std::string secondCommand;  // empty, or where a second command or redirection begins
};

CmdReading readAsCmd(const std::string& afterC) {
  std::string line = afterC;
  const std::size_t first = line.find('"');
  const std::size_t last = line.rfind('"');
  if (first != std::string::npos && last != first) {
    line.erase(last, 1);
    line.erase(first, 1);
  }
  line = expandPercents(line);
  CmdReading reading;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      inQuotes = !inQuotes;
      reading.text += c;
    } else if (!inQuotes && c == '^') {
      if (i + 1 < line.size()) reading.text += line[++i];
    } else if (!inQuotes && std::string("&|<>()").find(c) != std::string::npos) {
      reading.secondCommand = line.substr(i);
      return reading;
    } else {
      reading.text += c;
    }
  }
  return reading;
}

// The script's path and its arguments as cmd.exe reads the built line.
CmdReading scriptReading(const RunFirst& run) {
  const std::string line = launchLine(run, kSystem).commandLine;
  const std::string prefix = std::string(kCmd);
  EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
  return readAsCmd(line.substr(prefix.size()));
}

TEST(LaunchLine, CmdReadsTheScriptAndItsArgumentsAsTypedAndNothingElse) {
  const char* const typed[] = {
      "",
      "a b",
      "D:\\Ziel \"Meine Dateien\"",
      "x&y",
      "\"x&y\"",
      "a | more",
      "> C:\\Windows\\out.txt",
      "< in",
      "(a) (b",
      "^",
      "^^",
      "a^",
      "a ^& b",
      "\"^\"",
      "50%",
      "%",
      "%%",
      "%PATH%",
      "\"%PATH%\"",
      "%X%",
      "%cd%",
      "%cd:~0,1%",
      "100%%X%%",
      "%USERNAME%%X%",
      "!X!",
      "a,b;c=d",
      "\"a \"\" b\"",
      "\"open & closed",
      "\"\" &",
      "\"a\"&\"b\"",
      "-Name \"VM 1\" -Force",
      "Grüße ☃ 𝄞 & mehr",
      "\t tab",
  };
  for (const char* arguments : typed) {
    SCOPED_TRACE(arguments);
    const CmdReading reading = scriptReading(RunFirst{"C:\\Skripte\\backup.cmd", arguments, 5});
    EXPECT_EQ(reading.secondCommand, "");
    const std::string expected =
        "\"C:\\Skripte\\backup.cmd\"" + (*arguments ? " " + std::string(arguments) : "");
    EXPECT_EQ(reading.text, expected);
  }
  // And the path of the script itself, whatever a folder's name holds.
  const char* const paths[] = {
      "C:\\A & B\\x.cmd",   "C:\\(alt)\\x.bat",      "C:\\100%\\x.cmd",
      "C:\\%X%\\x.cmd",     "C:\\a^b\\%PATH%.cmd",   "\\\\nas\\s&p\\x.cmd",
      "C:\\Ä Ö\\ü!.cmd",    "C:\\a;b,c=d\\x.cmd",    "C:\\%%\\%cd%.bat",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const CmdReading reading = scriptReading(RunFirst{path, "a&b", 5});
    EXPECT_EQ(reading.secondCommand, "");
    EXPECT_EQ(reading.text, "\"" + std::string(path) + "\" a&b");
  }
}

// The model knows an unguarded % and an unescaped & when it sees one.
TEST(LaunchLine, TheModelOfCmdSeesWhatAPlainLineWouldDo) {
  EXPECT_EQ(readAsCmd("\"\"C:\\s.cmd\" a & calc\"").secondCommand, "& calc");
  EXPECT_EQ(readAsCmd("\"\"C:\\s.cmd\" %X%\"").secondCommand, "& calc");
  EXPECT_EQ(readAsCmd("\"\"C:\\s.cmd\" \"%PATH%\"\"").text,
            "\"C:\\s.cmd\" \"C:\\Windows\\system32;C:\\Windows\"");
}

TEST(LaunchLine, WhatCannotBeStartedSoIsNamed) {
  struct Case {
    const char* name;
    RunFirst run;
    std::string message;
  };
  const std::string longWord(8200, 'a');
  const Case cases[] = {
      {"a relative path", {"backup.cmd", "", 5},
       formatText(IDS_RUN_FIRST_NOT_FULL_PATH, {"backup.cmd"})},
      {"a document", {"C:\\Notizen.txt", "", 5},
       formatText(IDS_RUN_FIRST_NOT_RUNNABLE, {"C:\\Notizen.txt"})},
      {"a shortcut", {"C:\\Sicherung.lnk", "", 5},
       formatText(IDS_RUN_FIRST_NOT_RUNNABLE, {"C:\\Sicherung.lnk"})},
      {"a line feed in the arguments", {"C:\\a.cmd", "a\n& calc", 5},
       text(IDS_RUN_FIRST_LINE_BREAK)},
      {"a carriage return", {"C:\\a.exe", "a\rb", 5}, text(IDS_RUN_FIRST_LINE_BREAK)},
      {"a zero", {"C:\\a.ps1", std::string("a\0b", 3), 5}, text(IDS_RUN_FIRST_LINE_BREAK)},
      {"longer than cmd.exe takes", {"C:\\a.cmd", longWord, 5},
       formatText(IDS_RUN_FIRST_TOO_LONG, {"8191"})},
      {"longer than a command line", {"C:\\a.exe", std::string(32800, 'b'), 5},
       formatText(IDS_RUN_FIRST_TOO_LONG, {"32766"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      launchLine(c.run, kSystem);
      ADD_FAILURE() << "started";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
  // A program's arguments as long as cmd.exe would refuse are no problem without cmd.exe.
  EXPECT_NO_THROW(launchLine(RunFirst{"C:\\a.exe", longWord, 5}, kSystem));
}

}  // namespace
