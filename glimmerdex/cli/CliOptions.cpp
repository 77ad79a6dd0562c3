#include "glimmerdex/cli/CliOptions.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "glimmerdex/cli/Terminal.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNotShiftJis[] = "Shift-JIS で表せない文字を含むテキストです: ";
const char kAnsweredYes[] = "→ はい";
const char kAnsweredNo[] = "→ いいえ";
const char kAnsweredCancel[] = "→ キャンセル";

// Yes or No on the terminal; anything but y or yes is No.
int AskOnTerminal(const RecordedBox& box) {
  const UINT type = box.flags & MB_TYPEMASK;
  std::fputs("[y/N] ", stderr);
  std::fflush(stderr);
  std::string answer;
  const bool yes = static_cast<bool>(std::getline(std::cin, answer)) && (answer == "y" || answer == "Y" ||
                                                                         answer == "yes" || answer == "Yes");
  if (type == MB_OKCANCEL) return yes ? IDOK : IDCANCEL;
  return yes ? IDYES : IDNO;
}
}  // namespace

bool ParsePair(const std::string& text, char separator, unsigned& first, unsigned& second) {
  const size_t at = text.find(separator);
  if (at == std::string::npos || at == 0 || at + 1 == text.size()) return false;
  auto number = [](const std::string& digits, unsigned& value) {
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    value = static_cast<unsigned>(std::stoul(digits));
    return value >= 1;
  };
  return number(text.substr(0, at), first) && number(text.substr(at + 1), second);
}

CLI::Validator PairValidator(char separator, const char* form) {
  return CLI::Validator(
      [separator, form](std::string& text) {
        unsigned a = 0;
        unsigned b = 0;
        return ParsePair(text, separator, a, b) ? std::string() : std::string("expected ") + form + ", each 1 to 9999";
      },
      form);
}

bool TextFromArgument(const std::string& argument, CString& text) {
  std::string cp932;
  if (!Utf8ToCp932(argument, cp932)) {
    std::fprintf(stderr, "%s%s\n", ToTerminal(kNotShiftJis).c_str(), argument.c_str());
    return false;
  }
  text = CString(cp932);
  return true;
}

int IndexOf(const std::string& value, std::initializer_list<const char*> names) {
  int index = 0;
  for (const char* name : names) {
    if (value == name) return index;
    ++index;
  }
  return -1;
}

void SetAnswers(CHeadlessHost& host, bool yes, bool no) {
  if (yes || no || !::isatty(STDIN_FILENO)) {
    host.SetPolicy(yes ? CHeadlessHost::Policy::Yes : CHeadlessHost::Policy::No);
    // Nobody typed the answer: it follows the question, so that the output
    // says what was done.
    host.SetAnswerObserver([](const RecordedBox& box) {
      const UINT type = box.flags & MB_TYPEMASK;
      if (type != MB_YESNO && type != MB_YESNOCANCEL) return;
      PrintLine(stderr, box.answer == IDYES ? kAnsweredYes : box.answer == IDNO ? kAnsweredNo : kAnsweredCancel);
    });
  } else {
    host.SetPolicy(CHeadlessHost::Policy::Ask);
    host.SetAsker(AskOnTerminal);
  }
}
