/*
 * Translates between the engine's RunMessage and the flags and ids of a Windows message box by
 * looking both up in three tables. ShowMessageBox goes from message to box and turns the pressed
 * button into an answer. CLibraryBoxes::Run goes the other way: a box raised during the work
 * becomes a message for the sink, whose answer returns as a button id. A new kind of button, icon
 * or answer needs a row here to pass in either direction.
 */
#include "glimmerdex/commands/MessageBoxes.h"

#include "platform/ui/MessageBox.h"

namespace {
struct ButtonsRow {
  MessageButtons buttons;
  UINT flags;
};
constexpr ButtonsRow kButtons[] = {
    {MessageButtons::Ok, MB_OK},
    {MessageButtons::OkCancel, MB_OKCANCEL},
    {MessageButtons::AbortRetryIgnore, MB_ABORTRETRYIGNORE},
    {MessageButtons::YesNoCancel, MB_YESNOCANCEL},
    {MessageButtons::YesNo, MB_YESNO},
    {MessageButtons::RetryCancel, MB_RETRYCANCEL},
};

struct IconRow {
  MessageIcon icon;
  UINT flags;
};
constexpr IconRow kIcons[] = {
    {MessageIcon::None, 0},
    {MessageIcon::Error, MB_ICONERROR},
    {MessageIcon::Question, MB_ICONQUESTION},
    {MessageIcon::Warning, MB_ICONWARNING},
    {MessageIcon::Information, MB_ICONINFORMATION},
};

struct AnswerRow {
  MessageAnswer answer;
  int id;
};
constexpr AnswerRow kAnswers[] = {
    {MessageAnswer::None, 0},    {MessageAnswer::Ok, IDOK},   {MessageAnswer::Cancel, IDCANCEL},
    {MessageAnswer::Abort, IDABORT}, {MessageAnswer::Retry, IDRETRY}, {MessageAnswer::Ignore, IDIGNORE},
    {MessageAnswer::Yes, IDYES}, {MessageAnswer::No, IDNO},
};
}  // namespace

UINT BoxFlags(const RunMessage& message) {
  // Buttons and icon occupy separate bits, so they can be joined: YesNo (0x04) with Warning (0x30)
  // gives 0x34. A value without a row adds nothing, which leaves an OK box or no icon.
  UINT flags = 0;
  for (const ButtonsRow& row : kButtons) {
    if (row.buttons == message.buttons) flags |= row.flags;
  }
  for (const IconRow& row : kIcons) {
    if (row.icon == message.icon) flags |= row.flags;
  }
  return flags;
}

RunMessage BoxMessage(const CString& text, const CString& caption, UINT flags) {
  RunMessage message{text, caption};
  for (const ButtonsRow& row : kButtons) {
    // The masked part is compared whole, since icon values share bits: Warning 0x30 contains Error
    // 0x10. Flags 0x124 give YesNo (4) and Question (0x20), and the default-button bit 0x100 is
    // dropped.
    if (row.flags == (flags & MB_TYPEMASK)) message.buttons = row.buttons;
  }
  for (const IconRow& row : kIcons) {
    if (row.flags == (flags & MB_ICONMASK)) message.icon = row.icon;
  }
  return message;
}

int BoxAnswer(MessageAnswer answer) {
  for (const AnswerRow& row : kAnswers) {
    if (row.answer == answer) return row.id;
  }
  return 0;
}

MessageAnswer MessageAnswerOf(int boxAnswer) {
  for (const AnswerRow& row : kAnswers) {
    if (row.id == boxAnswer) return row.answer;
  }
  // An id without a row, such as IDCLOSE, counts as no answer.
  return MessageAnswer::None;
}

CString BoxCaption(const RunMessage& message) {
  return message.caption.IsEmpty() ? AfxGetAppTitle() : message.caption;
}

MessageAnswer ShowMessageBox(const RunMessage& message) {
  return MessageAnswerOf(MessageBox(message.text, BoxCaption(message), BoxFlags(message)));
}

CMessageSink& BoxMessages() {
  static CBoxMessages boxes;
  return boxes;
}

void CLibraryBoxes::Run(CMessageSink& sink, const std::function<void()>& work) const {
  // The scope must exist before work starts and last until it ends, also when work throws. The
  // handler's reference to sink stays valid because the scope ends within this call.
  CBoxCaptureScope scope([&sink](const CString& text, const CString& caption, UINT flags) {
    return BoxAnswer(sink.Show(BoxMessage(text, caption, flags)));
  });
  work();
}

const CMessageCapture& LibraryBoxes() {
  static const CLibraryBoxes boxes;
  return boxes;
}
