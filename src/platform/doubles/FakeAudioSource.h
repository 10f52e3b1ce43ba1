#pragma once

#include "platform/AudioSource.h"

#include <QList>

// A source whose load the test drives: it serves a known signal (see
// sampleAt) up to the decoded length the test sets.
class FakeAudioSource final : public AudioSource
{
public:
    explicit FakeAudioSource(AudioSourceHandlers handlers) : m_handlers(std::move(handlers)) {}

    // The left sample of frame i; the right one is its negative.
    [[nodiscard]] static float sampleAt(qint64 frame) { return float(frame % 1000) / 1000.0f; }

    [[nodiscard]] AudioLoadState loadState() const override { return m_state; }
    [[nodiscard]] qint64 bytesLoaded() const override { return m_loaded; }
    [[nodiscard]] qint64 bytesTotal() const override { return m_total; }
    [[nodiscard]] Frames decodedLength() const override { return m_length; }
    AudioRead read(Frames position, std::span<float> out) override;
    void close() override;

    // The load, as the test tells it. Each runs the handler on the test's stack.
    // Bytes arrive before the sound can be decoded.
    void arrive(qint64 loaded, qint64 total, bool untilComplete = false);
    void open();
    void progress(qint64 loaded, qint64 total);
    void complete();
    // The load ends without sound: a source that never opened says so.
    void fail();
    void setDecodedLength(Frames length) { m_length = length; }

    [[nodiscard]] qint64 framesRead() const { return m_framesRead; }

private:
    AudioSourceHandlers m_handlers;
    AudioLoadState m_state = AudioLoadState::Loading;
    qint64 m_loaded = 0;
    qint64 m_total = 0;
    Frames m_length;
    qint64 m_framesRead = 0;
    bool m_opened = false;
};

// Hands out fake sources and keeps a pointer to each (valid while its owner keeps it).
class FakeAudioSourceFactory final : public AudioSourceFactory
{
public:
    [[nodiscard]] std::unique_ptr<AudioSource> open(const QUrl& address, AudioSourceHandlers handlers) override;

    [[nodiscard]] const QList<QUrl>& addresses() const { return m_addresses; }
    // The source made last; addresses() must not be empty and its owner must still hold it.
    [[nodiscard]] FakeAudioSource& last() const;

private:
    QList<QUrl> m_addresses;
    FakeAudioSource* m_last = nullptr;
};
