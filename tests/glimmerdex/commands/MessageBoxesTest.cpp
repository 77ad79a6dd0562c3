// The engine's messages as boxes: every kind of buttons and icon becomes
// the box it was before the engine gave values, and back; answers too; a
// message without a caption is the application's box.
#include "glimmerdex/commands/MessageBoxes.h"

#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
TEST(MessageBoxes, ButtonsIconsAndAnswersMapBothWays) {
  struct Case {
    MessageButtons buttons;
    MessageIcon icon;
    UINT flags;
  };
  // Each row is checked in both directions, so its flags must be the exact value BoxFlags gives,
  // not just an equivalent choice. MB_OK is zero, which is why the Information and Error rows can
  // leave it out.
  const Case cases[] = {
      {MessageButtons::Ok, MessageIcon::None, MB_OK},
      {MessageButtons::Ok, MessageIcon::Warning, MB_OK | MB_ICONEXCLAMATION},
      {MessageButtons::Ok, MessageIcon::Information, MB_ICONINFORMATION},
      {MessageButtons::Ok, MessageIcon::Error, MB_ICONERROR},
      {MessageButtons::OkCancel, MessageIcon::Warning, MB_OKCANCEL | MB_ICONWARNING},
      {MessageButtons::YesNo, MessageIcon::None, MB_YESNO},
      {MessageButtons::YesNo, MessageIcon::Question, MB_YESNO | MB_ICONQUESTION},
      {MessageButtons::YesNoCancel, MessageIcon::Question, MB_YESNOCANCEL | MB_ICONQUESTION},
      {MessageButtons::AbortRetryIgnore, MessageIcon::Error, MB_ABORTRETRYIGNORE | MB_ICONSTOP},
      {MessageButtons::RetryCancel, MessageIcon::None, MB_RETRYCANCEL},
  };
  for (const Case& c : cases) {
    // A failing row is named by its flags as a number: YesNo with Question is 4 | 32, traced as
    // 36.
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(BoxFlags(RunMessage{"t", "", c.buttons, c.icon}), c.flags);
    const RunMessage back = BoxMessage("t", "c", c.flags);
    EXPECT_EQ(back.buttons, c.buttons);
    EXPECT_EQ(back.icon, c.icon);
    EXPECT_EQ(back.text, "t");
    EXPECT_EQ(back.caption, "c");
    // A message built from flags has not been shown yet, so it carries no answer.
    EXPECT_EQ(back.answer, MessageAnswer::None);
  }
  const int ids[] = {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO};
  for (const int id : ids) EXPECT_EQ(BoxAnswer(MessageAnswerOf(id)), id);
  // The round trip alone would still pass if both functions swapped the same two answers, so two
  // pairs are pinned by name.
  EXPECT_EQ(MessageAnswerOf(IDYES), MessageAnswer::Yes);
  EXPECT_EQ(MessageAnswerOf(IDCANCEL), MessageAnswer::Cancel);
  EXPECT_EQ(BoxAnswer(MessageAnswer::None), 0);
}

TEST(MessageBoxes, ShownAsTheApplicationsBoxOrUnderItsOwnCaption) {
  CHeadlessHost host;
  // The title is global to the process. It is put back before the first ASSERT, which would leave
  // the test early on failure.
  const CString title = AfxGetAppTitle();
  AfxSetAppTitle("App");
  host.QueueAnswer(IDNO);
  // The empty caption selects the application title, and the icon left out must add no bits: the
  // flags below are exactly MB_YESNO.
  EXPECT_EQ(ShowMessageBox(RunMessage{"replace?", "", MessageButtons::YesNo}), MessageAnswer::No);
  EXPECT_EQ(BoxMessages().Show(RunMessage{"failed", "Pixora Error", MessageButtons::Ok, MessageIcon::Warning}),
            MessageAnswer::Ok);
  AfxSetAppTitle(title);
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[0].caption, "App");
  EXPECT_EQ(host.Boxes()[0].flags, MB_YESNO);
  EXPECT_EQ(host.Boxes()[1].caption, "Pixora Error");
  EXPECT_EQ(host.Boxes()[1].flags, MB_OK | MB_ICONWARNING);
}

// The libraries' boxes inside the work become messages of the sink, in
// order, each with the sink's answer; boxes after the work are shown.
TEST(MessageBoxes, LibraryBoxesOfTheWorkGoToTheSink) {
  CHeadlessHost host;
  CKeptMessages kept(MessageAnswer::Yes);
  int answer = 0;
  LibraryBoxes().Run(kept, [&] {
    MessageBox("broken", "Pixora Error", MB_OK | MB_ICONWARNING);
    // The sink's Yes has to come back to the calling code as the plain id IDYES.
    answer = AfxMessageBox("convert?", MB_YESNO);
  });
  AfxMessageBox("after", MB_OK);
  EXPECT_EQ(answer, IDYES);
  ASSERT_EQ(kept.Messages().size(), 2u);
  EXPECT_EQ(kept.Messages()[0].caption, "Pixora Error");
  EXPECT_EQ(kept.Messages()[0].icon, MessageIcon::Warning);
  EXPECT_TRUE(kept.Messages()[0].IsFailure());
  EXPECT_EQ(kept.Messages()[1].text, "convert?");
  EXPECT_EQ(kept.Messages()[1].answer, MessageAnswer::Yes);
  // One box at the host shows both that the two inside the work never reached it and that the
  // redirection ended with Run.
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "after");
}
}  // namespace
