#pragma once

#include "desktop/ScreenKeeper.h"

#include <QStringList>

// Records the wishes the window hands its screen keeper ("on", "off") and its end
// ("released") into a list that outlives it.
class FakeScreenKeeper : public ScreenKeeper {
public:
    explicit FakeScreenKeeper(QStringList& calls) : calls(calls) {}
    ~FakeScreenKeeper() override { calls << "released"; }
    void keepScreenOn(bool on) override { calls << (on ? "on" : "off"); }

private:
    QStringList& calls;
};
