#pragma once

#include "app/MessageBoxes.h"

#include <QStringList>

// Message boxes that answer at once and remember what they were asked.
class FakeBoxes : public MessageBoxes {
public:
    bool confirm(QWidget*, const QString& text, const QString& caption) override {
        shown << "confirm|" + caption + "|" + text;
        return answer;
    }
    void error(QWidget*, const QString& text, const QString& caption) override {
        shown << "error|" + caption + "|" + text;
    }
    void inform(QWidget*, const QString& text, const QString& caption) override {
        shown << "inform|" + caption + "|" + text;
    }

    bool answer = true;
    QStringList shown;
};
