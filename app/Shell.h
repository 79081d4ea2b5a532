#pragma once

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
    bool open(const QUrl& url) override;
};
