/*
 * Settles messages without asking anyone, by the caller's preset answer or the buttons' default,
 * and keeps each one with its answer.
 */
#include "glimmerdex/engine/RunMessage.h"

MessageAnswer DefaultAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
      return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore:
      return MessageAnswer::Abort;
  }
  return MessageAnswer::Ok;
}

MessageAnswer AnswerUnasked(const RunMessage& message, MessageAnswer answer) {
  // OkCancel does not count as a question, so a preset No still gives Ok there, while YesNo gives
  // No.
  return message.IsQuestion() ? answer : DefaultAnswer(message.buttons);
}

MessageAnswer CKeptMessages::Show(const RunMessage& message) {
  m_messages.push_back(message);
  m_messages.back().answer = AnswerUnasked(message, m_answer);
  return m_messages.back().answer;
}
