/*
 * Builds, reads and edits the text of the XDG files, leaving it to the callers to load and save
 * them; only the playlist type's package is read here, from the program's resources. An open
 * command is split, escaped argument by argument and kept as a raw Exec value in
 * DesktopEntryState, from which the entry text is made. Parsing takes the same raw value back out,
 * and desktopExecProgram undoes its escapes. The mimeapps.list text is edited line by line, so
 * that foreign lines survive.
 */
#include "dialogs/XdgAssociationFiles.h"

#include "app/Resources.h"

#include <QFile>
#include <QList>
#include <algorithm>

namespace {

const QString defaultGroup = QStringLiteral("[Default Applications]");

bool isGroupHeader(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

// Only the first "=" separates key from value, so a value may hold more of them. A line without
// one has an empty key, which matches nothing looked for here.
QString keyOf(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

QString valueOf(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.mid(equals + 1).trimmed();
}

// Empty pieces are dropped, among them the one after the closing semicolon: "a.desktop;
// ;b.desktop;" gives two items.
QStringList listValue(const QString& value) {
    QStringList items;
    for (const QString& item : value.split(u';'))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// For "audio/mpeg" with fallbacks a.desktop and x.desktop, and x.desktop as the new default, the
// line is "audio/mpeg=x.desktop;a.desktop;". Leaving the new default out of the fallbacks keeps it
// from being listed twice when the line is rewritten.
QString defaultLine(const QString& mimeType, const QStringList& fallbacks,
                    const QString& desktopId) {
    QString line = mimeType + u'=' + desktopId + u';';
    for (const QString& other : fallbacks)
        if (other != desktopId)
            line += other + u';';
    return line;
}

// These force an argument into quotes. "%" is not among them because it is doubled with or without
// quotes.
bool isReservedInExec(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#`()");
    return reserved.contains(c);
}

// The entry the buttons write; earlier versions wrote it without the startup lines.
QString entryText(const DesktopEntryState& state, bool withStartupLines) {
    // isWrittenDesktopEntry compares whole texts with this one, so changing a fixed line or the
    // order here makes entries already on disk count as foreign.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Pelmor\n"
                                  "Comment=RealMedia and MP3 player\n"
                                  "Icon=pelmor\n");
    // Until an open command is written the entry names no program, as the types do not.
    if (!state.exec.isEmpty())
        text += QStringLiteral("Exec=") + state.exec + u'\n';
    text += QStringLiteral("Terminal=false\n"
                           "NoDisplay=true\n");
    if (withStartupLines)
        text += QStringLiteral("StartupNotify=true\nStartupWMClass=") +
                QString::fromLatin1(pelmorWindowClass) + u'\n';
    if (!state.mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=") + state.mimeTypes.join(u';') + QStringLiteral(";\n");
    return text;
}

// A quoted argument may hold blanks and may be empty, and a backslash is an ordinary character:
// "/opt/a b" "%1" gives /opt/a b and %1. Nullopt means that a quote is unclosed or stands inside
// an argument.
std::optional<QStringList> splitCommand(const QString& command) {
    QStringList arguments;
    qsizetype i = 0;
    while (i < command.size()) {
        if (command[i] == u' ') {
            ++i;
            continue;
        }
        QString argument;
        if (command[i] == u'"') {
            const qsizetype end = command.indexOf(u'"', i + 1);
            if (end < 0)
                return std::nullopt;
            argument = command.mid(i + 1, end - i - 1);
            i = end + 1;
            // Text directly after a closing quote, as in "a"b, is refused rather than joined on.
            if (i < command.size() && command[i] != u' ')
                return std::nullopt;
        } else {
            const qsizetype end = command.indexOf(u' ', i);
            const qsizetype stop = end < 0 ? command.size() : end;
            argument = command.mid(i, stop - i);
            if (argument.contains(u'"'))
                return std::nullopt;
            i = stop;
        }
        arguments << argument;
    }
    return arguments;
}

} // namespace

QStringList mimeTypesOfExtension(const QString& extension) {
    // Names as the shared-mime-info database spells them (its canonical types, not aliases).
    static const QList<std::pair<QString, QString>> table{
        {".rm", "application/vnd.rn-realmedia"},
        {".ram", "application/ram"},
        {".ra", "audio/vnd.rn-realaudio"},
        {".mp3", "audio/mpeg"},
        {".m3u", "audio/x-mpegurl"},
        {".pls", "audio/x-scpls"},
        {".xpl", xplMimeType},
    };
    // The extension must include its dot; letter case is ignored, so ".MP3" is found too.
    for (const auto& [known, mimeType] : table)
        if (extension.compare(known, Qt::CaseInsensitive) == 0)
            return {mimeType};
    return {};
}

QString mimeIconName(const QString& mimeType) {
    QString name = mimeType;
    return name.replace(u'/', u'-');
}

QString documentIconName(const QString& mimeType) {
    static const QStringList realMedia{"application/vnd.rn-realmedia", "application/ram",
                                       "audio/vnd.rn-realaudio"};
    // Any type outside the list gets the MP3 icon, even one this program does not know.
    return realMedia.contains(mimeType) ? QStringLiteral("pelmor-realmedia")
                                        : QStringLiteral("pelmor-mp3");
}

// Two layers of escaping are applied, quoting first and the file's string rules last. The argument
// /a b$ becomes "/a b\$" and then "/a b\\$" in the file. An empty argument is written as two
// quotes, since it would otherwise vanish from the line.
QString desktopExecArgument(const QString& argument) {
    QString value;
    const bool quoted =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReservedInExec);
    if (quoted)
        value += u'"';
    for (const QChar c : argument) {
        // A backslash in a quoted argument ends up as four: doubled here, then doubled again for
        // the file.
        if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            value += u'\\';
        value += c;
        if (c == u'%')
            value += u'%';
    }
    if (quoted)
        value += u'"';
    // Exec is a string value, so its backslashes are escaped once more in the file.
    return value.replace(u'\\', QStringLiteral("\\\\"));
}

std::optional<QString> desktopExecFromCommand(const QString& command) {
    for (const QChar c : command)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    const std::optional<QStringList> arguments = splitCommand(command);
    // An empty first argument would leave no program to start, so it is refused; later arguments
    // may be empty.
    if (!arguments || arguments->isEmpty() || arguments->first().isEmpty())
        return std::nullopt;
    QStringList exec;
    // Only an argument that is exactly "%1" becomes the file's place. Within a longer one it is
    // literal text: --file=%1 turns into --file=%%1.
    for (const QString& argument : *arguments)
        exec << (argument == QStringLiteral("%1") ? QStringLiteral("%U")
                                                  : desktopExecArgument(argument));
    return exec.join(u' ');
}

DesktopEntryState parseDesktopEntry(const QString& text) {
    DesktopEntryState state;
    bool inEntry = false;
    for (const QString& line : text.split(u'\n')) {
        // Other groups, such as those of desktop actions, can have an Exec of their own, so keys
        // count only inside the main group. If a key is repeated there, the last one wins.
        if (isGroupHeader(line)) {
            inEntry = line.trimmed() == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const QString key = keyOf(line);
        if (key == QStringLiteral("Exec"))
            state.exec = valueOf(line);
        else if (key == QStringLiteral("MimeType"))
            state.mimeTypes = listValue(valueOf(line));
    }
    return state;
}

QString desktopEntryText(const DesktopEntryState& state) {
    return entryText(state, true);
}

// Rebuilds the entry from its own Exec and MimeType and compares the whole text. Different values
// in those two lines can still match, but an added line or a changed name cannot.
bool isWrittenDesktopEntry(const QString& text) {
    const DesktopEntryState state = parseDesktopEntry(text);
    return text == entryText(state, true) || text == entryText(state, false);
}

QString desktopExecProgram(const QString& exec) {
    // The file's escapes first; of them only "\\" can matter in a path.
    QString value = exec.trimmed();
    // Must come before the quoting is undone, the reverse of the order in desktopExecArgument: "/a
    // b\\$" becomes "/a b\$" here, and the loop below then gives /a b$.
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    if (!value.startsWith(u'"'))
        return value.section(u' ', 0, 0).replace(QStringLiteral("%%"), QStringLiteral("%"));
    QString program;
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] == u'"')
            return program;
        // Steps over the escaping character so that the one after it is taken literally, even a
        // quote, which would otherwise end the program name.
        if ((value[i] == u'\\' || (value[i] == u'%' && value.mid(i + 1, 1) == u"%")) &&
            i + 1 < value.size())
            ++i;
        program += value[i];
    }
    return QString();
}

QString mimeAppsWithDefault(const QString& text, const QStringList& mimeTypes,
                            const QString& desktopId) {
    QStringList lines = text.split(u'\n');
    // Splitting leaves an empty piece after the last newline. It is dropped because the return
    // adds a newline again; otherwise each edit would add a blank line.
    if (text.endsWith(u'\n') || text.isEmpty())
        lines.removeLast();

    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i)
        if (lines[i].trimmed() == defaultGroup)
            header = i;
    if (header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << defaultGroup;
        header = lines.size() - 1;
    }

    for (const QString& mimeType : mimeTypes) {
        // Starts at the header, so that in an empty group the new line goes directly below it.
        qsizetype lastContent = header;
        bool found = false;
        for (qsizetype i = header + 1; i < lines.size() && !isGroupHeader(lines[i]); ++i) {
            if (!lines[i].trimmed().isEmpty())
                lastContent = i;
            if (keyOf(lines[i]) == mimeType && !lines[i].trimmed().startsWith(u'#')) {
                // The scan goes on after a match, so a repeated key is rewritten at each place,
                // each keeping its own fallbacks.
                lines[i] = defaultLine(mimeType, listValue(valueOf(lines[i])), desktopId);
                found = true;
            }
        }
        // Goes after the group's last non-blank line: with the header at 0, an entry at 1, a blank
        // at 2 and the next group at 3, it is inserted at 2 and the blank still separates the
        // groups.
        if (!found)
            lines.insert(lastContent + 1, defaultLine(mimeType, {}, desktopId));
    }
    return lines.join(u'\n') + u'\n';
}

QString xplMimePackageText() {
    // The same package is installed with the program.
    ensureResources();
    // The resources must be registered before this path can be found. If the file does not open,
    // the caller gets an empty text.
    QFile file(QStringLiteral(":/desktop/pelmor-mime.xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
