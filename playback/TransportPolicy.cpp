/*
 * Each function here computes its answer from its arguments alone and keeps nothing between calls,
 * so the caller has to apply or store what comes back. clipEndPolicy and clipEndNeedsList test the
 * same conditions and must change together, since the second tells whether items and listIndex
 * matter to the first. List positions count from 0. A play state outside the three named ones
 * gives no buttons and no action.
 */
#include "playback/TransportPolicy.h"

#include "playback/PlayState.h"
#include "playback/SourceText.h"

ClipEndDecision clipEndPolicy(const ClipEndState& state) {
    // Tested before the repeat modes, so that a clip stopped on request is not started again by
    // repeat-one.
    if (state.listSwitch || state.stopRequested)
        return {ClipEndAction::ApplyZoom};
    if (state.repeatMode == Repeat::One)
        return {ClipEndAction::ReplaySame};
    if (state.repeatMode != Repeat::All)
        return {ClipEndAction::ApplyZoom};
    // Only repeat-all gets this far. An empty list must leave here, or the last return would name
    // item 0 of a list that has none.
    if (state.items == 0)
        return {ClipEndAction::EndQuietly};
    // A single entry replays even with rep set, because the rep test comes later.
    if (state.items == 1)
        return {ClipEndAction::ReplaySame};
    // With 3 items, listIndex 1 gives next 2 and a switch to it; listIndex 2 gives 3, past the
    // end, so rep chooses between ending and item 0.
    const int next = state.listIndex + 1;
    if (next <= state.items - 1)
        return {ClipEndAction::SwitchTo, next};
    if (state.rep)
        return {ClipEndAction::EndQuietly};
    return {ClipEndAction::SwitchTo, 0};
}

bool clipEndNeedsList(const ClipEndState& state) {
    return !state.listSwitch && !state.stopRequested && state.repeatMode == Repeat::All;
}

std::optional<int> previousItem(int listIndex, int items, bool tmae) {
    const int p = listIndex - 1;
    // A position beyond the list gives nothing and does not wrap: listIndex 5 with 3 items makes p
    // 4.
    if (p >= 0)
        return p < items ? std::optional<int>(p) : std::nullopt;
    if (tmae && items > 0)
        return items - 1;
    return std::nullopt;
}

std::optional<int> nextItem(int listIndex, int items, bool tugi) {
    const int n = listIndex + 1;
    // Unlike in previousItem, a position beyond the list can wrap here: listIndex 5 with 3 items
    // gives 0 when tugi is on.
    if (n >= 0 && n < items)
        return n;
    if (tugi && items > 0)
        return 0;
    return std::nullopt;
}

std::optional<TransportButtons> buttonsForPlayState(int playState) {
    switch (playState) {
    case PlayState::Stopped:
        return TransportButtons{true, false, false};
    case PlayState::Playing:
        return TransportButtons{false, true, true};
    case PlayState::Paused:
        return TransportButtons{true, false, true};
    default:
        return std::nullopt;
    }
}

PlayPauseAction playPauseAction(int playState) {
    switch (playState) {
    case PlayState::Stopped:
    case PlayState::Paused:
        return PlayPauseAction::Play;
    case PlayState::Playing:
        return PlayPauseAction::Pause;
    default:
        return PlayPauseAction::Nothing;
    }
}

RepeatState repeatOneCommand(RepeatState state) {
    if (state.rep1Checked) {
        state.repeatMode = Repeat::Off;
        state.rep1Checked = false;
        state.button7Down = false;
    } else {
        state.repeatMode = Repeat::One;
        state.rep1Checked = true;
        // The two modes exclude each other, so switching one on clears the mark and button of the
        // other.
        state.rep2Checked = false;
        state.button7Down = true;
        state.button8Down = false;
    }
    return state;
}

RepeatState repeatAllCommand(RepeatState state) {
    if (state.rep2Checked) {
        state.repeatMode = Repeat::Off;
        state.rep2Checked = false;
        state.button8Down = false;
    } else {
        state.repeatMode = Repeat::All;
        state.rep1Checked = false;
        state.rep2Checked = true;
        state.button7Down = false;
        state.button8Down = true;
    }
    return state;
}

QString titleLine(const QString& title, const QString& curFile) {
    // Ideographic spaces and full-width parentheses, as the title line has always shown.
    if (title.isEmpty())
        return QStringLiteral("nonTitle\u3000\u3000\uFF08") + curFile + QStringLiteral("\uFF09");
    return title + QStringLiteral("\u3000 \uFF08") + curFile + QStringLiteral("\uFF09");
}

namespace {

ClipLocation splitAfter(const QString& text, qsizetype separator) {
    // The separator stays with the directory. When it was not found it is -1, so left(0) is empty
    // and mid(0) is the whole text.
    return {text.left(separator + 1), text.mid(separator + 1)};
}

} // namespace

ClipLocation splitClipUrl(const QString& url) {
    const std::optional<QString> scheme = urlScheme(url);
    if (!scheme)
        return splitAfter(url, url.lastIndexOf('/'));
    if (*scheme == u"file") {
        const QString path = url.mid(scheme->size() + 3);
        return splitAfter(path, path.lastIndexOf('/'));
    }
    return splitAfter(url, url.lastIndexOf(':'));
}
