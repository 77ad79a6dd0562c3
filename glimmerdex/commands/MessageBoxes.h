// The engine's messages as the desktop's boxes: their buttons, icons and
// answers mapped onto those of a box, a message shown as one, and the
// boxes that the libraries raise inside the engine's work turned back into
// messages, so that the engine can order and count them.
//
//   CMakeHtml html(BoxMessages());          // every message a box at once
//   LibraryBoxes().Run(sink, [&] { ... });  // the library's boxes to sink
#pragma once

#include "glimmerdex/engine/RunMessage.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// A box's buttons and icon for message.
UINT BoxFlags(const RunMessage& message);
// The message a box of these flags says (buttons and icon; other flags
// are not carried).
RunMessage BoxMessage(const CString& text, const CString& caption, UINT flags);
// A box's answer (IDOK ...) and back; 0 for MessageAnswer::None.
int BoxAnswer(MessageAnswer answer);
MessageAnswer MessageAnswerOf(int boxAnswer);

// Shows message as a box (the application's box when it has no caption)
// and returns the user's answer.
MessageAnswer ShowMessageBox(const RunMessage& message);
// The same box with its caption settled: the application's title when it
// has none.
CString BoxCaption(const RunMessage& message);

// A sink that shows every message as a box at once.
class CBoxMessages : public CMessageSink {
 public:
  MessageAnswer Show(const RunMessage& message) override { return ShowMessageBox(message); }
};
CMessageSink& BoxMessages();

// The libraries' boxes of the work, each handed to the sink as a message
// and answered with the sink's answer.
class CLibraryBoxes : public CMessageCapture {
 public:
  void Run(CMessageSink& sink, const std::function<void()>& work) const override;
};
const CMessageCapture& LibraryBoxes();
