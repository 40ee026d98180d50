#include "run_first/launch_line.h"

#include "common/program_error.h"
#include "common/texts.h"

namespace {

// cmd.exe expands %name% anywhere in the line, inside quotes too, and has no escape for % on a
// command line. "%cd:~,%" is the substring of the built-in variable cd (the current folder,
// always defined) with neither start nor length, which expands to nothing; put after a %, it
// stands between that % and whatever follows, so that no %name% can form, and leaves the % itself
// as it was. Command extensions, which this substring needs, are switched on with /e:on.
constexpr std::string_view kPercentGuard = "%cd:~,%";

// Outside quotes these join (&, |), redirect (<, >), group (parentheses) or escape (^) on
// cmd.exe's command line; ^ before one makes it an ordinary character ("^ Escape character",
// Microsoft's documentation of cmd). Inside quotes they are ordinary already, and a ^ there
// would stay in the text.
bool specialOutsideQuotes(char c) {
  switch (c) {
    case '&':
    case '|':
    case '<':
    case '>':
    case '(':
    case ')':
    case '^':
      return true;
    default:
      return false;
  }
}

// Characters that end a command line, or the C string it is.
bool endsTheLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// UTF-16 code units of a UTF-8 text: what the system's limits count.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++units;  // the first byte of each character
    if ((c & 0xF8) == 0xF0) ++units;  // beyond the basic plane: a surrogate pair
  }
  return units;
}

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

// cmdLiteral, for a text that starts inside quotes (inQuotes) or outside them.
std::string literalFrom(std::string_view text, bool inQuotes) {
  std::string literal;
  for (char c : text) {
    if (c == '"') {
      // Every quote toggles, as cmd.exe reads it: none is ever escaped here.
      inQuotes = !inQuotes;
      literal += c;
    } else if (c == '%') {
      literal += c;
      literal += kPercentGuard;
    } else if (!inQuotes && specialOutsideQuotes(c)) {
      literal += '^';
      literal += c;
    } else {
      literal += c;
    }
  }
  return literal;
}

}  // namespace

std::string cmdLiteral(std::string_view text) { return literalFrom(text, false); }

LaunchLine launchLine(const RunFirst& run, std::string_view systemFolder) {
  if (const std::optional<std::string> problem = runFirstPathProblem(run.program))
    throw ProgramError(*problem);
  for (char c : run.arguments)
    if (endsTheLine(c)) throw ProgramError(text(IDS_RUN_FIRST_LINE_BREAK));
  const std::string tail = run.arguments.empty() ? "" : " " + run.arguments;
  const std::string folder = runFirstFolder(run.program);
  const std::string system(systemFolder);
  LaunchLine line;
  std::size_t limit = kMaxCreateProcessLineLength;
  switch (*runFirstKind(run.program)) {
    case RunFirstKind::Program:
      // No shell between: the program reads its own command line, as from a shortcut.
      line = LaunchLine{run.program, quoted(run.program) + tail, folder};
      break;
    case RunFirstKind::CommandScript: {
      // /d: no AutoRun command from the registry runs first; /e:on: command extensions, which
      // the % guard needs, whatever the registry says; /v:off: no delayed expansion, so "!" is
      // an ordinary character; /s with /c: cmd.exe removes the first and the last quote of what
      // follows and runs the rest as it stands ("old behavior" in cmd /?), whatever quotes and
      // characters are in between, instead of guessing from them.
      const std::string cmd = system + "\\cmd.exe";
      line = LaunchLine{cmd,
                        quoted(cmd) + " /d /e:on /v:off /s /c \"" + quoted(literalFrom(run.program, true)) +
                            (run.arguments.empty() ? "" : " " + cmdLiteral(run.arguments)) + "\"",
                        folder};
      limit = kMaxCmdLineLength;
      break;
    }
    case RunFirstKind::PowerShellScript: {
      // -NoProfile: none of the user's profile scripts runs first; -NonInteractive: a prompt
      // fails instead of waiting for someone who is not there; -ExecutionPolicy RemoteSigned for
      // this run only: a script of the user's own runs where Windows' default policy runs none,
      // one downloaded from the internet still needs a signature (a policy set by Group Policy
      // wins over either); -File last: what follows is the script and its arguments, which
      // PowerShell passes to it as text and never runs as commands.
      const std::string powerShell = system + "\\WindowsPowerShell\\v1.0\\powershell.exe";
      line = LaunchLine{powerShell,
                        quoted(powerShell) +
                            " -NoProfile -NonInteractive -ExecutionPolicy RemoteSigned -File " +
                            quoted(run.program) + tail,
                        folder};
      break;
    }
  }
  if (utf16Length(line.commandLine) > limit)
    throw ProgramError(formatText(IDS_RUN_FIRST_TOO_LONG, {std::to_string(limit)}));
  return line;
}
