#pragma once

#include <deque>
#include <functional>

// Events that come before their handlers can run wait here and run in the order they came
// once the handlers are ready. An event raised while the held ones run waits its turn.
class HeldEvents {
public:
    // Runs event now once released, else keeps it.
    void deliver(std::function<void()> event);
    // Runs what was kept, then lets every later event through at once.
    void release();
    bool released() const { return open; }

private:
    std::deque<std::function<void()>> held;
    bool open = false;
    bool releasing = false;
};
