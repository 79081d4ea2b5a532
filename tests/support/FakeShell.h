#pragma once

#include "app/Shell.h"

#include <QList>

// A shell that opens nothing: it remembers what it was asked and gives the chosen answer.
class FakeShell : public Shell {
public:
    bool open(const QUrl& url) override {
        opened << url;
        return answer;
    }

    bool answer = true;
    QList<QUrl> opened;
};
