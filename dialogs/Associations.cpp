/*
 * Holds the table of file types the association buttons claim and writes one row to a ClassesRoot
 * store. registerFileType builds key paths and values from the row, and writeDefaultValue turns
 * each failed step into a PelmorError, which ends the sequence.
 */
#include "dialogs/Associations.h"

#include "app/PelmorError.h"

namespace {

void writeDefaultValue(ClassesRoot& root, const QString& path, const QString& value) {
    const std::unique_ptr<ClassesKey> key = root.createKey(path);
    if (!key)
        throw PelmorError(QStringLiteral("キー %1 の作成に失敗しました").arg(path));
    // The value written is always the unnamed one, so the name in the text is empty.
    if (!key->setDefaultValue(value))
        throw PelmorError(QStringLiteral("'' の設定に失敗しました"));
}

} // namespace

const AssociationRow& realMediaRow() {
    static const AssociationRow row{{".rm"}, "RealPlayer.RM.6", "rm.ico", ",1"};
    return row;
}

const AssociationRow& realMediaListRow() {
    static const AssociationRow row{{".ram"}, "RealPlayer.RAM.6", "rm.ico", ",1"};
    return row;
}

const AssociationRow& realAudioRow() {
    static const AssociationRow row{{".ra"}, "RealPlayer.RA.6", "rm.ico", ",1"};
    return row;
}

const AssociationRow& mp3Row() {
    static const AssociationRow row{{".mp3"}, "RealPlayer.MP3.6", "mp3.ico", ",2"};
    return row;
}

const AssociationRow& mp3PlaylistRow() {
    static const AssociationRow row{
        {".m3u", ".pls", ".xpl"}, "RealPlayer.MP3PL.6", "mp3.ico", ",2"};
    return row;
}

QString associationCommand(const QString& exePath) {
    // Both arguments are filled in by one arg() call, so the inserted %1 survives as the file
    // placeholder: /opt/pelmor gives "/opt/pelmor" "%1".
    return QStringLiteral("\"%1\" \"%2\"").arg(exePath, QStringLiteral("%1"));
}

QString associationIcon(const AssociationRow& row, bool customIcon, const QString& exePath,
                        const QString& exeDir) {
    // For the MP3 row, /opt/pelmor gives /opt/pelmor,2, or /opt/mp3.ico with a custom icon and the
    // folder /opt/.
    return customIcon ? exeDir + row.customIconFile : exePath + row.iconSuffix;
}

void registerFileType(ClassesRoot& root, const AssociationRow& row, const QString& exePath,
                      const QString& exeDir, bool customIcon) {
    // Extensions go first because DesktopClassesRoot learns a type's MIME types from them; an icon
    // written earlier would find none and install nothing.
    for (const QString& extension : row.extensions)
        writeDefaultValue(root, extension, row.typeName);
    writeDefaultValue(root, row.typeName + QStringLiteral("\\shell\\open\\command"),
                      associationCommand(exePath));
    writeDefaultValue(root, row.typeName + QStringLiteral("\\DefaultIcon"),
                      associationIcon(row, customIcon, exePath, exeDir));
    root.notifyAssociationsChanged();
}
