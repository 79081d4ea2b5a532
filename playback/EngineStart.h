#pragma once

#include <future>
#include <memory>

struct mpv_handle;
struct mpv_render_context;

// The engine with the options no user changes, and its software render context: what the
// player needs before it can open a clip. What is not taken is freed, the render context
// first.
class StartedEngine {
public:
    // Creates the engine, which checks that the numeric locale is "C" at this moment.
    StartedEngine();
    ~StartedEngine();
    StartedEngine(const StartedEngine&) = delete;
    StartedEngine& operator=(const StartedEngine&) = delete;

    // Sets the engine up and makes its render context: on any thread, while the numeric
    // locale reads numbers as "C" does.
    void start();
    bool isReady() const { return engine && renderContext; }
    // The caller frees them: the render context before the engine.
    mpv_handle* takeEngine();
    mpv_render_context* takeRenderContext();

private:
    mpv_handle* engine = nullptr;
    mpv_render_context* renderContext = nullptr;
};

// Creates the engine now and starts it on a thread of its own.
std::future<std::unique_ptr<StartedEngine>> startEngineMeanwhile();

// Whether numbers read and print under the named locale ("" for the one the environment
// names) as under "C": a locale that cannot be loaded leaves "C" in place.
bool readsNumbersAsC(const char* localeName);
