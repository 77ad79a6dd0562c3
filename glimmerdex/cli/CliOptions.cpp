/*
 * Turns command-line strings into values the subcommands can use, and settles how the questions of
 * a run are answered. Sizes and texts are parsed into an output argument that is written only on
 * success. SetAnswers chooses between a silent Yes, a fixed answer echoed after its question, and
 * a prompt read by AskOnTerminal. It also sets the process-wide switch that ShowQuestions holds,
 * so the latest call decides what is printed.
 */
#include "glimmerdex/cli/CliOptions.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>

#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
// Yes or No on the terminal; anything but y or yes is No.
int AskOnTerminal(const RecordedBox& box) {
  const UINT type = box.flags & MB_TYPEMASK;
  std::fputs("[y/N] ", stderr);
  std::fflush(stderr);
  std::string answer;
  const bool yes = static_cast<bool>(std::getline(std::cin, answer)) && (answer == "y" || answer == "Y" ||
                                                                         answer == "yes" || answer == "Yes");
  // An OK/Cancel box has no Yes or No to return. Any other type gets IDNO for a refusal, even one
  // that also offers Cancel; end of input counts as a refusal.
  if (type == MB_OKCANCEL) return yes ? IDOK : IDCANCEL;
  return yes ? IDYES : IDNO;
}
}  // namespace

bool ParseMemorySize(const std::string& text, unsigned long long& bytes) {
  const size_t digits = text.find_first_not_of("0123456789");
  // Empty text has no non-digit to find and gives npos, not 0, so it needs its own test.
  if (digits == 0 || text.empty()) return false;
  int shift = 0;
  if (digits != std::string::npos) {
    if (digits + 1 != text.size()) return false;
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[digits])));
    if (unit == 'K') {
      shift = 10;
    } else if (unit == 'M') {
      shift = 20;
    } else if (unit == 'G') {
      shift = 30;
    } else {
      return false;
    }
  }
  const std::string number = text.substr(0, digits);
  // Numbers of 18 digits stay below 2^64, so stoull cannot throw.
  if (number.size() > 18) return false;
  const unsigned long long value = std::stoull(number);
  // Tested before the shift so that no bits are lost: with G the limit is 2^34 - 1, so
  // 17179869183G passes and 17179869184G, which would be 2^64, is refused. 4G gives 4294967296.
  if (value == 0 || value > (~0ull >> shift)) return false;
  bytes = value << shift;
  return true;
}

void AddMemoryOption(CLI::App* command, std::string& memory) {
  command
      ->add_option("--memory", memory,
                   Tr("Memory the pictures made at once may take together, as bytes or with K, M or G "
                      "(default: half of the physical memory); a picture that needs more is made alone"))
      ->check(CLI::Validator(
          [](std::string& text) {
            // CLI11 takes an empty string as accepted and any other as the error message. The size
            // is dropped here; memory keeps the text as typed.
            unsigned long long bytes = 0;
            return ParseMemorySize(text, bytes) ? std::string() : std::string(Tr("expected a size such as 512M or 4G"));
          },
          ""))
      ->option_text("SIZE");
}

CString TrForBox(const char* english) {
  std::string cp932;
  return CString(Utf8ToCp932(Tr(english), cp932) ? cp932 : std::string(english));
}

bool TextFromArgument(const std::string& argument, CString& text) {
  std::string cp932;
  if (!Utf8ToCp932(argument, cp932)) {
    std::fprintf(stderr, "%s\n", TrFormat("Shift-JIS cannot hold this text: %s", argument.c_str()).c_str());
    return false;
  }
  text = CString(cp932);
  return true;
}

void SetAnswers(CHeadlessHost& host, bool yes, bool no, bool quiet) {
  // A question answered Yes lets the work go on: no failure to print.
  const bool silent = quiet && yes;
  ShowQuestions(!silent);
  if (silent) {
    host.SetPolicy(CHeadlessHost::Policy::Yes);
    host.SetAnswerObserver(nullptr);
  } else if (yes || no || !::isatty(STDIN_FILENO)) {
    // Yes wins when both are set; off a terminal with neither set, the answer is No.
    host.SetPolicy(yes ? CHeadlessHost::Policy::Yes : CHeadlessHost::Policy::No);
    // Nobody typed the answer: it follows the question, so that the output
    // says what was done.
    host.SetAnswerObserver([](const RecordedBox& box) {
      const UINT type = box.flags & MB_TYPEMASK;
      if (type != MB_YESNO && type != MB_YESNOCANCEL) return;
      std::fprintf(stderr, "%s\n", box.answer == IDYES ? Tr("-> Yes") : box.answer == IDNO ? Tr("-> No") : Tr("-> Cancel"));
    });
  } else {
    host.SetPolicy(CHeadlessHost::Policy::Ask);
    host.SetAsker(AskOnTerminal);
  }
}
