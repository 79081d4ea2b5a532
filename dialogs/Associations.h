#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// A key below the root of the file-type classes, open for writing; closed when destroyed.
class ClassesKey {
public:
    virtual ~ClassesKey() = default;
    // Sets the key's unnamed string value; false when it could not be set.
    virtual bool setDefaultValue(const QString& value) = 0;
};

// The store of file-type classes the association buttons write to. Key paths use
// backslashes between their parts ("RealPlayer.RM.6\shell\open\command").
class ClassesRoot {
public:
    virtual ~ClassesRoot() = default;
    // Creates the key with its missing parents, or opens it; null when that fails.
    virtual std::unique_ptr<ClassesKey> createKey(const QString& path) = 0;
    // Tells the desktop that file associations changed, returning once it was told.
    virtual void notifyAssociationsChanged() = 0;
};

// One association button: the extensions it claims, the type they point to and its icons.
struct AssociationRow {
    QStringList extensions;
    QString typeName;
    QString customIconFile; // a file name in the executable's folder
    QString iconSuffix;     // ",N": the executable's icon number N
};

const AssociationRow& realMediaRow();
const AssociationRow& realMediaListRow();
const AssociationRow& realAudioRow();
const AssociationRow& mp3Row();
const AssociationRow& mp3PlaylistRow();

// The open command: the quoted executable path, a blank and the quoted "%1".
QString associationCommand(const QString& exePath);
// The icon value: exeDir (ending in a separator) and the custom file, or the executable
// path with the row's icon suffix.
QString associationIcon(const AssociationRow& row, bool customIcon, const QString& exePath,
                        const QString& exeDir);

// Points the row's extensions to its type, sets the type's open command and icon, then
// notifies. Throws PelmorError at the first key or value that fails; what was written before
// it stays and nothing is notified.
void registerFileType(ClassesRoot& root, const AssociationRow& row, const QString& exePath,
                      const QString& exeDir, bool customIcon);
