#pragma once

class QWidget;

// Every dialog and box is a transient window of its owner with a title and a close button
// only: no minimise or maximise box. A box kept on top stays so. Window managers that offer
// minimising all the same (openbox does for every dialog) would hide the owner with it and
// leave nothing to bring either back, so a dialog that gets minimised comes back at once.
void useDialogFrame(QWidget& dialog);
