/*
 * Turns folder texts, names and counts into the chooser's list without reading the disk or keeping
 * state. A text is split into folder and prefix, the entries read are filtered and sorted into a
 * listing, and the listing becomes the rows on screen. Rows are later told apart by position
 * alone, so chooserEntries and chooserRowAt must agree on the order.
 */
#include "dialogs/FileChooserRules.h"

#include "playback/FolderList.h"

ChooserTarget chooserTarget(const QString& browseDir) {
    // Without a separator lastIndexOf gives -1, so split is 0 and the whole text is the prefix.
    // "/a/mu" splits at 3 into "/a/" and "mu".
    const qsizetype split = browseDir.lastIndexOf('/') + 1;
    return {browseDir.left(split), browseDir.mid(split)};
}

QString chooserPath(const QString& browseDir, const QString& name) {
    return chooserTarget(browseDir).folder + name;
}

ChooserListing chooserListing(const QList<FolderEntry>& entries, const QString& prefix,
                              const QStringList& extNames) {
    ChooserListing listing;
    for (const FolderEntry& entry : entries) {
        if (entry.name.startsWith('.') || !entry.name.startsWith(prefix))
            continue;
        if (entry.type == FolderEntry::Type::Folder)
            listing.dirNames.append(entry.name);
        else if (entry.type == FolderEntry::Type::File && IsListedExt(entry.name, extNames))
            listing.fileNames.append(entry.name);
    }
    sortByName(listing.dirNames);
    sortByName(listing.fileNames);
    return listing;
}

QStringList chooserEntries(const ChooserListing& listing) {
    return QStringList{QStringLiteral("../")} + listing.dirNames + listing.fileNames;
}

ChooserRow chooserRowAt(int position, int dirCount, int fileCount) {
    // The parent entry takes position 0, so the last valid position equals the sum. With 2 folders
    // and 3 files, 1 and 2 are folders, 3 to 5 files, and 6 is none.
    if (position < 0 || position > dirCount + fileCount)
        return ChooserRow::None;
    if (position == 0)
        return ChooserRow::Parent;
    return position <= dirCount ? ChooserRow::Folder : ChooserRow::File;
}

ChooserPicture chooserPictureFor(ChooserRow row, const QString& name) {
    switch (row) {
    case ChooserRow::Parent:
        return ChooserPicture::Parent;
    case ChooserRow::Folder:
        return ChooserPicture::Folder;
    default:
        break;
    }
    switch (listPictureFor(name)) {
    case ListPicture::RealMedia:
        return ChooserPicture::RealMedia;
    case ListPicture::Mp3:
        return ChooserPicture::Mp3;
    default:
        return ChooserPicture::OtherFile;
    }
}

QString parentBrowseDir(const QString& browseDir) {
    QString folder = browseDir;
    // Trailing separators go first, or the search below would find them instead of the one before
    // the last name: "/a/b//" becomes "/a/b", then "/a/".
    while (folder.endsWith('/'))
        folder.chop(1);
    const qsizetype separator = folder.lastIndexOf('/');
    if (separator >= 0)
        return folder.left(separator + 1);
    return browseDir.startsWith('/') ? QStringLiteral("/") : QString();
}

ChooserKey chooserKeyAction(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        return ChooserKey::OpenSelected;
    case Qt::Key_Left:
        return ChooserKey::GoUp;
    case Qt::Key_Escape:
        return ChooserKey::Close;
    default:
        return ChooserKey::ListOwn;
    }
}
