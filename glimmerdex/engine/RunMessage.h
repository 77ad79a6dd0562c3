// What the engine has to tell the user, as a value: a failure (an OK button
// alone), a notice, or a question with the answer it got. The engine never
// shows one itself; the front ends show them as boxes on the desktop and
// as lines on the terminal, each mapping these buttons, icons and answers
// onto its own.
//
//   RunMessage question{text, {}, MessageButtons::YesNo};
//   if (messages.Show(question) != MessageAnswer::Yes) throw CString(kStopped);
#pragma once

#include <functional>
#include <vector>

#include "platform/base/CString.h"

enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageIcon { None, Error, Question, Warning, Information };
// None: not answered yet (a message still to be asked).
enum class MessageAnswer { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct RunMessage {
  CString text;
  // Empty: the application's own title.
  CString caption;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  // The answer given, when the message carries one already.
  MessageAnswer answer = MessageAnswer::None;

  // An OK button alone says that something failed; a question is no
  // failure by itself (what a No stops says its own failure).
  bool IsFailure() const { return buttons == MessageButtons::Ok; }
  bool IsQuestion() const { return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel; }
};

// The answer a message gets when nobody chooses: OK, Yes, Retry or Abort.
MessageAnswer DefaultAnswer(MessageButtons buttons);
// The answer a message gets without anyone asked: answer to a question,
// the default button otherwise.
MessageAnswer AnswerUnasked(const RunMessage& message, MessageAnswer answer);

// Where the messages of a piece of work go; returns the answer (the default
// button's for a message that is only kept).
class CMessageSink {
 public:
  virtual ~CMessageSink() = default;
  virtual MessageAnswer Show(const RunMessage& message) = 0;
};

// A sink that keeps the messages, answered unasked with answer.
class CKeptMessages : public CMessageSink {
 public:
  explicit CKeptMessages(MessageAnswer answer = MessageAnswer::No) : m_answer(answer) {}
  MessageAnswer Show(const RunMessage& message) override;
  const std::vector<RunMessage>& Messages() const { return m_messages; }

 private:
  MessageAnswer m_answer;
  std::vector<RunMessage> m_messages;
};

// The messages that the libraries below the engine (the image's readers,
// writers and effects) raise while work runs on the calling thread: the
// front end turns them into messages for sink, in the order they come,
// the library getting the sink's answer. Callable from any thread.
class CMessageCapture {
 public:
  virtual ~CMessageCapture() = default;
  virtual void Run(CMessageSink& sink, const std::function<void()>& work) const = 0;
};
