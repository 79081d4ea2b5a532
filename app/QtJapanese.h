#pragma once

class QCoreApplication;

// Qt's own texts (the file dialogs, the buttons of the boxes) in Japanese, like the rest of
// the program, whatever the user's locale, with Pelmor's own names for the keys where they
// differ. False when Qt's Japanese translations are not installed; those texts then stay
// English.
bool installQtJapanese(QCoreApplication& app);
