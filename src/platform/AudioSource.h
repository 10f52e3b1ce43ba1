#pragma once

#include "platform/AudioFrames.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <span>

enum class AudioLoadState {
    Loading,
    Complete, // every byte has arrived
    Failed,   // the load ended early (network, HTTP status, missing file) or the bytes are not audio
    Closed,   // stopped by close()
};

// What a source reports while it loads. Every handler runs later on the event
// thread, never inside the call that made the source. Until the sound can be
// decoded, bytes that arrive are told by `onArriving`; `onOpen` then runs
// once, when the sound can first be decoded; progress reports follow it
// (none come before), the last one with every byte, and then `onComplete`.
// A source that never opens reports `onFailure` once, when its load has
// ended without sound.
struct AudioSourceHandlers
{
    std::function<void()> onOpen;
    std::function<void(qint64 loaded, qint64 total)> onProgress;
    std::function<void()> onComplete;
    std::function<void()> onFailure;
    // Before the open: `total` is 0 while no length was announced;
    // `untilComplete` once the source knows it opens only when every byte
    // has arrived (its index at the end, which the server sends no sooner).
    std::function<void(qint64 loaded, qint64 total, bool untilComplete)> onArriving;
};

// One episode's sound, loaded from a stream or a file and decoded on demand
// from the bytes that have arrived. Destroying it stops the load, removes
// what it cached and runs no handler afterwards.
class AudioSource
{
public:
    virtual ~AudioSource() = default;

    [[nodiscard]] virtual AudioLoadState loadState() const = 0;
    [[nodiscard]] virtual qint64 bytesLoaded() const = 0;
    // The announced length, or 0 while none was announced and the load runs.
    [[nodiscard]] virtual qint64 bytesTotal() const = 0;
    // The sound that can be decoded from the bytes so far (0 before opening).
    [[nodiscard]] virtual Frames decodedLength() const = 0;

    // Writes up to out.size() / 2 frames from `position` into `out`
    // (interleaved left, right). Never waits for data: frames that have not
    // arrived yet are simply not written.
    virtual AudioRead read(Frames position, std::span<float> out) = 0;

    // Stops loading; what has arrived stays playable.
    virtual void close() = 0;
};

class AudioSourceFactory
{
public:
    virtual ~AudioSourceFactory() = default;
    // An http(s) address is streamed; a file address or an absolute path is
    // read from disk only when it names a file of the app's storage directory.
    // Any other address gives a source that fails without a word.
    [[nodiscard]] virtual std::unique_ptr<AudioSource> open(const QUrl& address, AudioSourceHandlers handlers) = 0;
};
