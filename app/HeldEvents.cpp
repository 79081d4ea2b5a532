/*
 * Queues callbacks until release runs them in order, then runs each new one directly.
 */
#include "app/HeldEvents.h"

void HeldEvents::deliver(std::function<void()> event) {
    if (open && !releasing) {
        event();
        return;
    }
    held.push_back(std::move(event));
}

void HeldEvents::release() {
    if (open || releasing)
        return;
    releasing = true;
    while (!held.empty()) {
        // Moved out and popped first, since the event may append to held.
        const std::function<void()> event = std::move(held.front());
        held.pop_front();
        event();
    }
    releasing = false;
    open = true;
}
