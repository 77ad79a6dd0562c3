// A progress bar of the GUI thread's window moved from another thread under
// the Qt host (offscreen): the move is stored at once and the event loop
// repaints the bar, though nothing pumps the layer's own queue.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/Dialog.h"

namespace {
const DialogTemplate kBarDlg = {
    4810, "Bar", 120, 40, "ＭＳ Ｐゴシック", 9,
    {
        {1000, WndKind::Progress, "", 7, 7, 100, 12, 0},
    }};

TEST(QtThreadBar, ABarMovedFromAnotherThreadIsRepaintedByTheEventLoop) {
  QtProbe::EnsureApplication();
  auto host = std::make_unique<CQtHost>();
  {
    CDialog dialog(kBarDlg);
    ASSERT_TRUE(dialog.CreateModeless());
    QtProbe::ProcessEvents();
    auto* bar = dialog.GetDlgItemAs<CProgressCtrl>(1000);
    ASSERT_NE(bar, nullptr);
    WndNode* node = bar->GetSafeHwnd();
    EXPECT_EQ(QtProbe::Value(node), 0);

    std::thread mover([bar] {
      for (int i = 1; i <= 60; ++i) bar->SetPos(i);
    });
    mover.join();
    EXPECT_EQ(bar->GetPos(), 60);
    for (int i = 0; i < 2000 && QtProbe::Value(node) != 60; ++i) {
      QtProbe::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(QtProbe::Value(node), 60);
  }
  QtProbe::ProcessEvents();
  host.reset();
}
}  // namespace
