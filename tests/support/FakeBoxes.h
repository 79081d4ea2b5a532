#pragma once

#include "app/MessageBoxes.h"

#include <QStringList>
#include <functional>

// Message boxes that answer at once and remember what they were asked. whileOpen, when
// set, runs while an error or notice box is open, and whileAsking while a question is, as
// the events a real box lets through.
class FakeBoxes : public MessageBoxes {
public:
    bool confirm(QWidget*, const QString& text, const QString& caption) override {
        shown << "confirm|" + caption + "|" + text;
        if (whileAsking)
            whileAsking();
        return answer;
    }
    void error(QWidget*, const QString& text, const QString& caption) override {
        open("error|" + caption + "|" + text);
    }
    void inform(QWidget*, const QString& text, const QString& caption) override {
        open("inform|" + caption + "|" + text);
    }

    bool answer = true;
    QStringList shown;
    std::function<void()> whileOpen;
    std::function<void()> whileAsking;
    int openNow = 0;
    int mostOpenAtOnce = 0;

private:
    void open(const QString& box) {
        shown << box;
        mostOpenAtOnce = std::max(mostOpenAtOnce, ++openNow);
        if (whileOpen)
            whileOpen();
        --openNow;
    }
};
