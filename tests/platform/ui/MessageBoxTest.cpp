// Boxes a thread keeps from showing: answered with the default button and
// never shown, or handed to a handler of the thread's, on that thread only
// and for as long as the scope lasts.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiHost.h"

TEST(UnshownBoxes, AnsweredByDefaultAndNotShown) {
  CHeadlessHost host;
  {
    CUnshownBoxScope quiet;
    EXPECT_EQ(AfxMessageBox("quiet", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("quiet", MB_OK), IDOK);
    // Another thread's boxes are shown as ever.
    std::thread other([] { AfxMessageBox("other", MB_OK); });
    other.join();
  }
  host.QueueAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox("shown", MB_YESNO), IDNO);
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[0].text, "other");
  EXPECT_EQ(host.Boxes()[1].text, "shown");
}

// A captured thread's boxes go to the innermost scope's handler, which
// answers them; the boxes the handler shows itself go where they went
// before that scope (the host at the bottom), and other threads are not
// captured.
TEST(CapturedBoxes, InnermostHandlerAnswersAndItsOwnBoxesGoOutward) {
  CHeadlessHost host;
  std::vector<CString> outer;
  std::vector<CString> inner;
  {
    CBoxCaptureScope outerScope([&](const CString& text, const CString& caption, UINT flags) {
      outer.push_back(caption + ":" + text);
      return MessageBox(text, caption, flags);  // on to the host
    });
    {
      CBoxCaptureScope innerScope([&](const CString& text, const CString&, UINT flags) {
        inner.push_back(text);
        // Shown by the handler: the outer scope gets it, not this one.
        MessageBox("seen " + text, "inner", MB_OK);
        return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
      });
      EXPECT_EQ(AfxMessageBox("ask", MB_YESNO), IDNO);
      std::thread other([] { AfxMessageBox("other", MB_OK); });
      other.join();
    }
    host.QueueAnswer(IDYES);
    EXPECT_EQ(MessageBox("after", "cap", MB_YESNO), IDYES);
  }
  AfxMessageBox("uncaptured", MB_OK);
  EXPECT_EQ(inner, (std::vector<CString>{"ask"}));
  EXPECT_EQ(outer, (std::vector<CString>{"inner:seen ask", "cap:after"}));
  std::vector<CString> shown;
  for (const RecordedBox& box : host.Boxes()) shown.push_back(box.text);
  EXPECT_EQ(shown, (std::vector<CString>{"seen ask", "other", "after", "uncaptured"}));
}
