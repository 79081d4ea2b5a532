#pragma once

// True while a modal window of the program is open: a message box, a dialog, the file
// chooser. The main window's commands wait until it is closed; whatever reaches the window
// from outside meanwhile (keys, the desktop's media controls) asks here.
bool modalBoxOpen();
