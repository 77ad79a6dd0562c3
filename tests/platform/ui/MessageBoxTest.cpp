// Boxes a thread keeps from showing: answered with the default button and
// never shown, on that thread only and for as long as the scope lasts.
#include <gtest/gtest.h>

#include <thread>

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
