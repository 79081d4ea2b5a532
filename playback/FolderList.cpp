/*
 * Decides what the folder list holds, how it is ordered, where it stands and which picture each
 * name gets. ScanFolder takes the folder's entries and filters them with the extensions from
 * ParseExtList; placeFolderList then looks up the current clip in the result. Nothing here touches
 * a widget or keeps state.
 */
#include "playback/FolderList.h"

#include "app/PathText.h"
#include "playback/FolderEntries.h"

#include <QCollator>
#include <algorithm>

QStringList ParseExtList(const QString& extList) {
    QStringList extNames;
    QString rest = extList;
    // ".rm;;.mp3;" gives ".rm", "" and ".mp3": after the last ";" nothing is left and the loop
    // ends.
    while (!rest.isEmpty()) {
        const qsizetype p = rest.indexOf(';');
        if (p < 0) {
            extNames.append(rest);
            break;
        }
        extNames.append(rest.left(p));
        rest = rest.mid(p + 1);
    }
    return extNames;
}

QString listedExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    // A dot in a folder's name does not count: "/a.b/clip" has no extension.
    if (dot < 0 || dot < path.lastIndexOf('/'))
        return {};
    return asciiLower(path.mid(dot));
}

// Only the path's side is lower-cased, so an entry ".RM" matches nothing, while an empty entry
// matches names without an extension.
bool IsListedExt(const QString& path, const QStringList& extNames) {
    return extNames.contains(listedExtension(path));
}

QStringList ScanFolder(const QString& curDir, const QString& curFile, const QStringList& extNames) {
    QStringList fileList;
    // A clip without a folder has nothing to list (the reader would take the working folder).
    if (curDir.isEmpty())
        return fileList;
    for (const FolderEntry& entry : readFolderEntries(curDir)) {
        // Also skips "." and "..".
        if (entry.name.startsWith('.') || entry.type != FolderEntry::Type::File)
            continue;
        // The current clip is listed even when its extension is not chosen, so that
        // placeFolderList can find it.
        if (IsListedExt(entry.name, extNames) || entry.name == curFile)
            fileList.append(entry.name);
    }
    sortByName(fileList);
    return fileList;
}

void sortByName(QStringList& names) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

int topEntryFor(int index) {
    // Entry 5 puts 3 at the top; 0 and 1 have no two entries above them and give 0.
    return index <= 1 ? 0 : index - 2;
}

FolderListPlacement placeFolderList(const QStringList& fileList, const QString& curFile,
                                    int oldListIndex) {
    const int found = int(fileList.indexOf(curFile));
    // The old index is handed back unchecked and may lie outside the new list.
    if (found < 0)
        return {oldListIndex, 0};
    return {found, topEntryFor(found)};
}

ListPicture listPictureFor(const QString& name) {
    const QString ext = listedExtension(name);
    if (ext == ".rm" || ext == ".ram" || ext == ".ra")
        return ListPicture::RealMedia;
    if (ext == ".mp3" || ext == ".m3u" || ext == ".pls" || ext == ".xpl")
        return ListPicture::Mp3;
    return ListPicture::Unknown;
}
