#pragma once

// True while a modal window of the program is open: a message box, a dialog, the file
// chooser. The main window's commands wait until it is closed; whatever reaches the window
// from outside meanwhile (the desktop's media controls) asks here.
bool modalBoxOpen();

// True while a message box or the open dialog is in front: they run on their own and the
// keys typed into them are theirs alone, so the main window's key hook leaves them be. The
// program's own windows shown modally (the About box) are no such boxes: the hook acts on
// the keys typed into them as in the main window.
bool boxHasTheKeys();
