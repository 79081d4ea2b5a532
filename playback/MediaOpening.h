#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct FileChooserContext;
struct Settings;
class FolderListBox;
class FolderPlayback;
class QByteArray;
class QWidget;

// What opening media asks of the window.
struct MediaOpeningHost {
    std::function<bool(const std::function<void()>&)> guarded; // the standard error box
    std::function<void(bool)> dialogOpen; // DialogOpen: the chooser has the keys while shown
    std::function<bool()> exitBegun;      // nothing opens once the exit has begun
    std::function<void()> bringToFront;
};

// The roads into the player from the user: the Open command (the standard dialog or the
// own file chooser), a hand-over from a second start and files dropped on the window. Each
// asks about a running repeat first, then opens through folder playback.
class MediaOpening {
public:
    // owner: the window, owner of the dialogs; ExeDir: the program's folder, the open
    // dialog's last choice of a first folder.
    MediaOpening(const Settings& settings, QString ExeDir, QWidget* owner,
                 const FolderListBox& ListBox1, FolderPlayback& playback, MediaOpeningHost host);

    // Opens source unless the user declines to give up repeat or the exit began while the
    // question was open; false when nothing opened.
    bool openAfterConfirm(const QString& source);
    FileChooserContext fileChooserContext();
    void Open1Click();
    // Text handed over by a second start, and files dropped on the window.
    void WMCopyData(const QByteArray& text);
    void WMDropFiles(const QStringList& paths);

private:
    const Settings& settings;
    const QString ExeDir;
    QWidget* const owner;
    const FolderListBox& ListBox1;
    FolderPlayback& playback;
    const MediaOpeningHost host;
};
