// What the subcommands share in reading their options: exit statuses,
// memory sizes, texts typed on the command line and the answers to
// questions.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "glimmerdex/locale/Translation.h"
#include "platform/base/CString.h"

class CHeadlessHost;

// The exit statuses of catalog, reduce and convert, as --help lists them;
// a run stopped by a signal exits with 128 and its number.
constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitStopped = 2;
inline constexpr const char* kExitStatusLines = TrLater(
    "  0    every row written; questions answered Yes count as success\n"
    "  1    the run ended and at least one row, or a copy, failed\n"
    "  2    nothing was run: usage error, unreadable or foreign style file, no\n"
    "       pictures in the list, or the save-folder question answered No\n"
    "  130  stopped by Ctrl+C (129 SIGHUP, 143 SIGTERM: 128 + the signal); the\n"
    "       files written whole before the stop are kept, and printed unless -q");
// The footer of catalog, reduce and convert: "Exit status:" and the lines,
// translated.
inline std::string ExitStatusHelp() { return std::string(Tr("Exit status:")) + "\n" + Tr(kExitStatusLines); }

// -q: what a quiet run leaves out; the failures are still printed.
inline constexpr const char* kQuietHelp =
    TrLater("Print failures alone: no progress line, no paths written, no questions --yes answers");

// A memory size: a whole number of bytes, or of kibibytes, mebibytes or
// gibibytes with K, M or G after it (either case); at least one byte.
bool ParseMemorySize(const std::string& text, unsigned long long& bytes);
// --memory SIZE: the memory the workers of a run share (default: half of
// the physical memory).
void AddMemoryOption(CLI::App* command, std::string& memory);

// A text of the command line's own (Translation.h) in the user's language
// for a box, which holds Shift-JIS; english when Shift-JIS cannot hold the
// translation.
CString TrForBox(const char* english);

// A text typed on the command line (UTF-8) as the system's Shift-JIS;
// false, after saying so, when Shift-JIS cannot hold it.
bool TextFromArgument(const std::string& argument, CString& text);

// Questions: Yes with --yes, No with --no or off a terminal, each answer
// printed after its question ("-> Yes"); else asked on the terminal. A
// quiet run (-q) prints neither the questions --yes answers nor their
// answers.
void SetAnswers(CHeadlessHost& host, bool yes, bool no, bool quiet);
