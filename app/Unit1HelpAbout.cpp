// The main window's help and About commands, and those of the player's own dialogs: the help
// file through the shell, the About box with the shell for its links.
#include "app/Unit1.h"

#include "app/InstallLayout.h"
#include "app/MessageBoxes.h"
#include "app/Shell.h"
#include "dialogs/Unit2.h"
#include "playback/PlayerControl.h"

#include <QUrl>

void TForm1::MenuHelpClick() {
    const QString path = helpFilePath(ExeDir);
    // The viewer runs on its own; only a refusal of the shell is reported, whatever its reason.
    if (!services.shell->open(QUrl::fromLocalFile(path)))
        services.boxes->inform(this, QStringLiteral("Pelmor.chmが見つかりません"),
                               QStringLiteral("File Not Found"));
}

void TForm1::MenuAbutClick() {
    // DialogOpen stays false: the key hook keeps acting while the box is open.
    TForm2 about(*services.shell, this);
    about.exec();
}

void TForm1::MenuOptRClick() {
    player().showPlayerPreferences(this);
}

void TForm1::MenuVerRClick() {
    player().showPlayerAbout(this);
}
