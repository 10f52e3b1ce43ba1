#pragma once

#include "platform/AudioFileProbe.h"
#include "platform/AudioSource.h"

#include <QString>

#include <memory>

class Clock;
class Downloader;

// What the decoder's module hands the app.
class ModuleAudio
{
public:
    virtual ~ModuleAudio() = default;
    virtual AudioSourceFactory& sources() = 0;
    virtual AudioFileProbe& probe() = 0;
};

// The module's entries, looked up by these names.
using ModuleAudioEntry = ModuleAudio* (*)(Downloader& downloader, Clock& clock, const QString& cacheDirectory,
                                          const QString& storageDirectory);
using ModuleOpensAsAudioEntry = bool (*)(const QString& path);
inline constexpr char kModuleAudioEntry[] = "corvaneModuleAudio";
inline constexpr char kModuleOpensAsAudioEntry[] = "corvaneOpensAsAudio";

namespace AudioModule {

// Whether the whole file at `path` opens as audio that the decoder plays.
[[nodiscard]] bool opensAsAudio(const QString& path);

} // namespace AudioModule

// The decoder, loaded from its module (FFmpeg and the many libraries it
// links) the first time a sound is opened or a file probed: at the today
// screen nothing is decoded yet.
class LazyModuleAudio final : public AudioSourceFactory, public AudioFileProbe
{
public:
    // Removes the stream cache files left by processes that are no longer running.
    LazyModuleAudio(Downloader& downloader, Clock& clock, QString cacheDirectory, QString storageDirectory);
    ~LazyModuleAudio() override;

    [[nodiscard]] std::unique_ptr<AudioSource> open(const QUrl& address, AudioSourceHandlers handlers) override;
    [[nodiscard]] std::optional<Frames> soundLength(const QString& path) override;

private:
    ModuleAudio& loaded();

    Downloader& m_downloader;
    Clock& m_clock;
    QString m_cacheDirectory;
    QString m_storageDirectory;
    std::unique_ptr<ModuleAudio> m_audio;
};
