#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QStringList>

// Positions in ImageList1, the toolbar's image list.
enum ToolbarImageIndex {
    PlayImage = 0,
    PauseImage = 1,
    StopImage = 2,
    NextImage = 3,
    PreviousImage = 4,
    OnTopImage = 5,
    RepeatOneImage = 6,
    RepeatAllImage = 7,
    FolderListImage = 8,
    UnknownDocumentImage = 9,
    RewindImage = 10,
    FastForwardImage = 11,
};

// The resource each toolbar image is made from, in index order.
QStringList toolbarImageResources();

// ImageList1: the twelve 16x16 toolbar images in index order.
QList<QIcon> toolbarImages();

// The window and application icon, with its 16x16 and 32x32 renderings.
QIcon appIcon();
QPixmap appIconPixmap(int size);

// Document pictures for the .rm and .mp3 types when the desktop has no icon for them.
QIcon realMediaDocumentIcon();
QIcon mp3DocumentIcon();
