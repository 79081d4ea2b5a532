#include "playback/EngineStart.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <utility>

namespace {

bool initialize(mpv_handle* mpv) {
    // Nothing of the user's mpv setup, nor anything from the network, runs inside.
    static const char* const fixed[][2] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        // The built-in scripts answer keys the engine never gets here; each costs a thread
        // and a Lua state.
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"idle", "yes"},
        {"keep-open", "no"},
        {"vo", "libmpv"},
        {"audio-display", "no"}, // cover art is no picture: an MP3 stays audio only
        // Without a usable sound device a clip still plays to its end, silently.
        {"audio-fallback-to-null", "yes"},
        // A media file never makes the engine open anything else: no playlists, references,
        // archives or edit lists inside it (a playlist the user opens is allowed its own).
        {"access-references", "no"},
        {"load-unsafe-playlists", "no"},
    };
    for (const auto& option : fixed)
        mpv_set_option_string(mpv, option[0], option[1]);
    return mpv_initialize(mpv) >= 0;
}

mpv_render_context* softwareRenderContext(mpv_handle* mpv) {
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* context = nullptr;
    if (mpv_render_context_create(&context, mpv, params) < 0)
        return nullptr;
    return context;
}

} // namespace

StartedEngine::StartedEngine() : engine(mpv_create()) {}

void StartedEngine::start() {
    if (!engine)
        return;
    if (!initialize(engine)) {
        mpv_terminate_destroy(std::exchange(engine, nullptr));
        return;
    }
    renderContext = softwareRenderContext(engine);
}

StartedEngine::~StartedEngine() {
    if (renderContext)
        mpv_render_context_free(renderContext);
    if (engine)
        mpv_terminate_destroy(engine);
}

mpv_handle* StartedEngine::takeEngine() {
    return std::exchange(engine, nullptr);
}

mpv_render_context* StartedEngine::takeRenderContext() {
    return std::exchange(renderContext, nullptr);
}

std::future<std::unique_ptr<StartedEngine>> startEngineMeanwhile() {
    return std::async(std::launch::async, [engine = std::make_unique<StartedEngine>()]() mutable {
        engine->start();
        return std::move(engine);
    });
}

bool readsNumbersAsC(const char* localeName) {
    const locale_t numbers = newlocale(LC_NUMERIC_MASK, localeName, locale_t(0));
    if (!numbers)
        return true;
    const bool asC = std::strcmp(nl_langinfo_l(RADIXCHAR, numbers), ".") == 0;
    freelocale(numbers);
    return asC;
}
