#include "platform/headless/HeadlessHost.h"

#include "platform/ui/MessageBox.h"

CHeadlessHost::CHeadlessHost() { m_previous = SetUiHost(this); }

CHeadlessHost::~CHeadlessHost() {
  if (GetUiHost() == this) SetUiHost(m_previous);
}

int CHeadlessHost::Answer(const RecordedBox& box) {
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  const UINT type = box.flags & MB_TYPEMASK;
  const bool yesNo = type == MB_YESNO || type == MB_YESNOCANCEL;
  switch (m_policy) {
    case Policy::Yes:
      return yesNo ? IDYES : DefaultBoxAnswer(box.flags);
    case Policy::No:
      if (yesNo) return IDNO;
      return type == MB_OKCANCEL || type == MB_RETRYCANCEL ? IDCANCEL : DefaultBoxAnswer(box.flags);
    case Policy::Ask:
      if (m_asker && type != MB_OK) return m_asker(box);
      return DefaultBoxAnswer(box.flags);
    case Policy::DefaultButton:
      break;
  }
  return DefaultBoxAnswer(box.flags);
}

int CHeadlessHost::MessageBox(const CString& text, const CString& caption, UINT flags) {
  RecordedBox box{text, caption, flags, 0};
  if (m_observer) m_observer(box);
  box.answer = Answer(box);
  m_boxes.push_back(box);
  return box.answer;
}
