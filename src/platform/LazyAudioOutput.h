#pragma once

#include "platform/AudioOutput.h"

#include <functional>
#include <memory>
#include <utility>

// An output made the first time a sound starts or someone asks whether it is
// heard: the sound system's libraries and its server connection stay out of
// an app that plays nothing, and a server started after the app is found.
class LazyAudioOutput final : public AudioOutput
{
public:
    explicit LazyAudioOutput(std::function<std::unique_ptr<AudioOutput>()> make) : m_make(std::move(make)) {}

    [[nodiscard]] std::unique_ptr<AudioChannel> start(AudioPullHandler pull, std::function<void()> onEnd) override
    {
        return output().start(std::move(pull), std::move(onEnd));
    }
    [[nodiscard]] bool audible() const override { return output().audible(); }

private:
    AudioOutput& output() const
    {
        if (!m_output)
            m_output = m_make();
        return *m_output;
    }

    std::function<std::unique_ptr<AudioOutput>()> m_make;
    mutable std::unique_ptr<AudioOutput> m_output;
};
