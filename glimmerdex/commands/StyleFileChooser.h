// The wizard's load and save of a style file: the user chooses the file
// with the file dialog, then the style file reads or writes it.
#pragma once

class CGxStyleFile;

// Asks for a file name (an existing file is replaced without a question)
// and writes the style file's record there; nothing happens when the user
// cancels. Throws the message text on failure.
void SaveChosenStyleFile(CGxStyleFile& styleFile);
// Asks for an existing file and reads it into the style file's record;
// nothing happens when the user cancels. Throws as CGxStyleFile::LoadFrom.
void LoadChosenStyleFile(CGxStyleFile& styleFile);
