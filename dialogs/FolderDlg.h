#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Lets the user pick a folder in the desktop's folder window, modal to the owner.
class TFolderDlg : public QObject {
    Q_OBJECT
public:
    explicit TFolderDlg(QWidget* owner);

    // Shows the folder window and waits for it. True when a folder was chosen; its path
    // is then in FolderName. False when cancelled, with FolderName empty.
    bool Execute();

    // Folder selected when the window opens; empty leaves the desktop's default.
    QString Root;
    // The folder chosen by the last Execute. Only a root folder ends with a separator.
    QString FolderName;

private:
    QWidget* owner;
};
