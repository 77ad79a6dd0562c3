// What the subcommands share in reading their options: exit statuses,
// memory sizes, texts typed on the command line and the answers to
// questions.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "platform/base/CString.h"

class CHeadlessHost;

// The exit statuses of catalog, reduce and convert, as --help lists them.
constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitStopped = 2;
inline constexpr char kExitStatusLines[] =
    "  0  every row written; questions answered Yes count as success\n"
    "  1  the run ended and at least one row, or a copy, failed\n"
    "  2  usage error, unreadable or foreign style file, no pictures in the list,\n"
    "     the save-folder question answered No, or the run cancelled";
inline const std::string kExitStatusHelp = std::string("Exit status:\n") + kExitStatusLines;

// A memory size: a whole number of bytes, or of kibibytes, mebibytes or
// gibibytes with K, M or G after it (either case); at least one byte.
bool ParseMemorySize(const std::string& text, unsigned long long& bytes);
// --memory SIZE: the memory the workers of a run share (default: half of
// the physical memory).
void AddMemoryOption(CLI::App* command, std::string& memory);

// A text typed on the command line (UTF-8) as the system's Shift-JIS;
// false, after saying so, when Shift-JIS cannot hold it.
bool TextFromArgument(const std::string& argument, CString& text);

// Questions: Yes with --yes, No with --no or off a terminal, each answer
// printed after its question ("→ はい"); else asked on the terminal.
void SetAnswers(CHeadlessHost& host, bool yes, bool no);
