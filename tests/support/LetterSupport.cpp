#include "tests/support/LetterSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Mnemonics.h"
#include "platform/ui/UiCore.h"

namespace {
// The check of every button and the selection of every list under node:
// what a click would change.
std::vector<int> States(WndNode* node) {
  std::vector<int> states;
  std::function<void(WndNode*)> walk = [&](WndNode* n) {
    states.push_back(n->check);
    states.push_back(n->curSel);
    for (auto& child : n->children) walk(child.get());
  };
  walk(node);
  return states;
}
}  // namespace

std::map<char, std::vector<WndNode*>> LetterHolders(WndNode* window) {
  std::map<char, std::vector<WndNode*>> holders;
  std::function<void(WndNode*)> walk = [&](WndNode* node) {
    for (auto& child : node->children) {
      WndNode* n = child.get();
      if (!UiCore::IsUsable(n)) continue;
      if (const char letter = Mnemonics::LetterOf(n->text)) holders[letter].push_back(n);
      walk(n);
    }
  };
  walk(window->TopLevel());
  return holders;
}

std::vector<char> ExpectSharedLettersOnlyMoveFocus(CHeadlessHost& host, CWindowDriver& window) {
  WndNode* top = window.Node()->TopLevel();
  std::vector<char> pressed;
  for (const auto& [letter, holders] : LetterHolders(top)) {
    if (holders.size() < 2) continue;
    pressed.push_back(letter);
    const std::vector<int> before = States(top);
    const size_t dialogs = host.Dialogs().size();
    const size_t files = host.FileRequests().size();
    const size_t folders = host.FolderRequests().size();
    const size_t boxes = host.Boxes().size();
    // The focus goes along the holders that can take it (a label's field
    // may be disabled), so it moves at least from where it was.
    const WndNode* focusBefore = top->focus;
    bool moved = false;
    for (size_t press = 0; press < 2 * holders.size(); ++press) {
      EXPECT_TRUE(window.PressKey(static_cast<UINT>(letter), FALT)) << letter;
      moved = moved || top->focus != focusBefore;
      EXPECT_TRUE(top->focus && UiCore::IsUsable(top->focus)) << "Alt+" << letter;
    }
    EXPECT_TRUE(moved) << "Alt+" << letter << " left the focus where it was";
    EXPECT_EQ(States(top), before) << "Alt+" << letter << " clicked a control";
    EXPECT_EQ(host.Dialogs().size(), dialogs) << letter;
    EXPECT_EQ(host.FileRequests().size(), files) << letter;
    EXPECT_EQ(host.FolderRequests().size(), folders) << letter;
    EXPECT_EQ(host.Boxes().size(), boxes) << letter;
  }
  return pressed;
}
