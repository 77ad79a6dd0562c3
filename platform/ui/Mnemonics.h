// The letters that labels and buttons mark with '&' ("保存ディレクトリ(&D)："),
// handled by the platform's dialog rules, the same under every host:
//   - a label's (or group box's) letter moves the focus to the control that
//     follows it in the template;
//   - a letter that belongs to one button, check box or radio button alone
//     in the window clicks it;
//   - a letter that more than one control of the window uses (the sheet's
//     own buttons count with the controls of its current page) only moves
//     the focus to the next of them in tab order, clicking nothing.
// The key is Alt with the letter, or the letter alone while the focus is
// on a control that takes no typing (a button, a tab strip, a slider).
// Hidden and disabled controls have no letter.
#pragma once

#include "platform/ui/Wnd.h"

namespace Mnemonics {

// The letter text marks ('A'..'Z' or '0'..'9'), or 0 ("&&" is a plain '&').
PX_DLL_EXPORT char LetterOf(const CString& text);
// Whether key with modifiers is a letter that a shown control of window's
// top-level window holds (a host leaves such a key to the layer).
PX_DLL_EXPORT bool IsMnemonicKey(WndNode* window, UINT key, UINT modifiers);
// Carries out the letter key in window's top-level window; true when a
// control holds it.
PX_DLL_EXPORT bool HandleKey(WndNode* window, UINT key, UINT modifiers);

}  // namespace Mnemonics
