// The decoder's module: FFmpeg's sources and probe behind the entries the app looks up.
#include "platform/qt/AudioModule.h"
#include "platform/qt/FfmpegAudioProbe.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"

namespace {

class FfmpegModuleAudio final : public ModuleAudio
{
public:
    // The downloader and the clock come in by reference and go straight on to the sources.
    FfmpegModuleAudio(Downloader& downloader, Clock& clock, const QString& cacheDirectory, const QString& storageDirectory)
        : m_sources(downloader, clock, cacheDirectory, storageDirectory)
    {
    }
    // The references returned here point into this object and end with it.
    AudioSourceFactory& sources() override { return m_sources; }
    AudioFileProbe& probe() override { return m_probe; }

private:
    FfmpegAudioSourceFactory m_sources;
    FfmpegAudioProbe m_probe;
};

} // namespace

// C linkage keeps the plain function name, so it can be found by that name in the built module.
extern "C" Q_DECL_EXPORT ModuleAudio* corvaneModuleAudio(Downloader& downloader, Clock& clock, const QString& cacheDirectory,
                                                         const QString& storageDirectory)
{
    // Nothing here keeps the pointer, so the object's lifetime is up to the caller.
    return new FfmpegModuleAudio(downloader, clock, cacheDirectory, storageDirectory);
}

extern "C" Q_DECL_EXPORT bool corvaneOpensAsAudio(const QString& path)
{
    return opensAsAudio(path);
}
