// The host for tests and the command line: every box is recorded, and its
// answer comes from a queue the test fills, else from a policy.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/UiHost.h"

struct RecordedBox {
  CString text;
  CString caption;
  UINT flags = 0;
  int answer = 0;
};

class PX_DLL_EXPORT CHeadlessHost : public CUiHost {
 public:
  // How a box is answered when the queue is empty.
  enum class Policy { DefaultButton, Yes, No, Ask };

  CHeadlessHost();
  ~CHeadlessHost() override;

  int MessageBox(const CString& text, const CString& caption, UINT flags) override;

  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  void SetPolicy(Policy policy) { m_policy = policy; }
  // Asked for a box under Policy::Ask (the command line's terminal prompt).
  void SetAsker(std::function<int(const RecordedBox&)> asker) { m_asker = std::move(asker); }
  // Called for every box as it is shown (the command line prints them).
  void SetObserver(std::function<void(const RecordedBox&)> observer) { m_observer = std::move(observer); }

  const std::vector<RecordedBox>& Boxes() const { return m_boxes; }
  void ClearBoxes() { m_boxes.clear(); }

 private:
  int Answer(const RecordedBox& box);

  std::vector<RecordedBox> m_boxes;
  std::deque<int> m_answers;
  Policy m_policy = Policy::DefaultButton;
  std::function<int(const RecordedBox&)> m_asker;
  std::function<void(const RecordedBox&)> m_observer;
  CUiHost* m_previous = nullptr;
};
