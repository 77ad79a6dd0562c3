// The letters ("&x") of a window as the user sees it: which controls hold
// each one, so that a test can press every letter that two controls share
// and see that it only moves the focus.
#pragma once

#include <map>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "platform/headless/WindowDriver.h"

// The shown, enabled controls of window's top-level window (the sheet's
// current page only) by the letter their text marks.
std::map<char, std::vector<WndNode*>> LetterHolders(WndNode* window);

// Presses Alt with every letter more than one control holds, twice round
// its holders, and checks that the presses move the focus (to a usable
// control) and click nothing: no check or selection changes, no dialog,
// chooser or box opens. Returns the letters pressed.
std::vector<char> ExpectSharedLettersOnlyMoveFocus(CHeadlessHost& host, CWindowDriver& window);
