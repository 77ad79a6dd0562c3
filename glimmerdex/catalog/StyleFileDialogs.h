// The style file's two file dialogs: the wizard's save and load buttons ask
// for a ".gxs" file here and hand the name to CGxStyleFile.
#pragma once

#include "platform/base/CString.h"

class CGxStyleFile;

// The filter of both dialogs, bar-separated.
extern const char kStyleFileFilter[];

// The save form: an existing file is replaced without a question. False
// when the user cancels.
bool ChooseStyleFileToSave(CString& path);
// The open form: the file and its folder must exist. False on cancel.
bool ChooseStyleFileToLoad(CString& path);

// Asks for a name and writes the record there; nothing on cancel. Throws
// the message text when the file cannot be written.
void SaveStyleFile(CGxStyleFile& styleFile);
// Asks for a name and reads the file into the record; nothing on cancel.
// Throws the message text when the reading stops.
void LoadStyleFile(CGxStyleFile& styleFile);
