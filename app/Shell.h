#pragma once

#include <QByteArray>
#include <QUrl>

// Hands documents and links to the programs the desktop has for them (help file, mail,
// home page), behind an interface so tests can see what would be opened.
class Shell {
public:
    virtual ~Shell() = default;
    // False when the shell could not take the request.
    virtual bool open(const QUrl& url) = 0;
};

class DesktopShell : public Shell {
public:
    // A local file needs a program of the desktop for its type; links go straight to the
    // desktop's opener.
    bool open(const QUrl& url) override;
};

// Whether xdg-mime's answer to "query default" names a program (a desktop entry).
bool namesDesktopEntry(const QByteArray& queryDefaultOutput);
