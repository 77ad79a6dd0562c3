// The wizard's load and save ask for the file with the file dialog.
#include "glimmerdex/commands/StyleFileChooser.h"

#include <gtest/gtest.h>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/TestSupport.h"

namespace {
// A file dialog without a queued answer counts as cancelled, so each direction is tried once
// without a file and once with one.
TEST(StyleFileChooserTest, SaveAndLoadAskForTheFileName) {
  CHeadlessHost host;
  CatalogSettings settings;
  CGxStyleFile style;
  style.SetSettings(&settings);
  ScratchDir dir;
  settings.pageTitle = "Mine";
  SaveChosenStyleFile(style);  // cancelled: nothing written
  host.QueueFiles({dir.File("chosen.gxs")});
  SaveChosenStyleFile(style);
  CatalogSettings loaded;
  // The style object reads into whichever settings it points to. Switching to an empty set before
  // loading means that the title can only come from the file.
  style.SetSettings(&loaded);
  LoadChosenStyleFile(style);  // cancelled: nothing read
  EXPECT_TRUE(loaded.pageTitle.IsEmpty());
  host.QueueFiles({dir.File("chosen.gxs")});
  LoadChosenStyleFile(style);
  EXPECT_EQ(loaded.pageTitle, CString("Mine"));

  const auto& requests = host.FileRequests();
  // Cancelled dialogs are recorded too: requests 0 and 1 are the saves, 2 and 3 the loads, which
  // is what i >= 2 tests below.
  ASSERT_EQ(requests.size(), 4u);
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].open, i >= 2);
    EXPECT_EQ(requests[i].defExt, CString("gxs"));
    ASSERT_EQ(requests[i].filters.size(), 1u);
    EXPECT_EQ(requests[i].filters[0].description, CString("Glimmerdex Style Files(*.gxs)"));
    EXPECT_EQ(requests[i].filters[0].patterns, (std::vector<CString>{"*.gxs"}));
  }
  EXPECT_NE(requests[2].flags & OFN_FILEMUSTEXIST, 0u);
  EXPECT_NE(requests[2].flags & OFN_HIDEREADONLY, 0u);
  EXPECT_EQ(requests[0].flags & OFN_OVERWRITEPROMPT, 0u);  // replaced without a question
}
}  // namespace
