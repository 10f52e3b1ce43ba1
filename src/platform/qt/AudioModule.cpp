/*
 * Loads the audio decoder from a shared library on first use and forwards calls to it. The lazy
 * wrapper stores its constructor arguments until a source or a sound length is first requested,
 * then has the library create the real object and reuses it from there on. Entry points are looked
 * up by name, and a failed load or lookup ends the program.
 */
#include "platform/qt/AudioModule.h"

#include "platform/qt/StreamCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdlib>

namespace {

// Next to the app in the build tree, in its library folder once installed.
// A module that cannot load is a broken install, as a missing library would be.
QFunctionPointer resolve(const char* entry)
{
    // The static initializer runs once, so later lookups share the library that loaded first. It
    // is never deleted.
    static QLibrary* const library = [] {
        const QString dir = QCoreApplication::applicationDirPath();
        auto* lib = new QLibrary;
        const QStringList paths{dir + u"/corvane-audio.so",
                                QDir::cleanPath(dir + u'/' + QStringLiteral(CORVANE_AUDIO_MODULE_FROM_BIN) + u"/corvane-audio.so")};
        for (const QString& path : paths) {
            lib->setFileName(path);
            if (lib->load())
                return lib;
        }
        qFatal("The audio decoder could not be loaded: %s", qPrintable(lib->errorString()));
        return lib;
    }();
    QFunctionPointer function = library->resolve(entry);
    if (!function)
        qFatal("The audio decoder has no %s: %s", entry, qPrintable(library->errorString()));
    return function;
}

} // namespace

namespace AudioModule {

bool opensAsAudio(const QString& path)
{
    return reinterpret_cast<ModuleOpensAsAudioEntry>(resolve(kModuleOpensAsAudioEntry))(path);
}

} // namespace AudioModule

LazyModuleAudio::LazyModuleAudio(Downloader& downloader, Clock& clock, QString cacheDirectory, QString storageDirectory)
    : m_downloader(downloader), m_clock(clock), m_cacheDirectory(std::move(cacheDirectory)),
      m_storageDirectory(std::move(storageDirectory))
{
    // Clearing old cache files does not need the decoder, so it happens here, before this object
    // can open any source.
    StreamCache::removeStale(m_cacheDirectory);
}

LazyModuleAudio::~LazyModuleAudio() = default;

std::unique_ptr<AudioSource> LazyModuleAudio::open(const QUrl& address, AudioSourceHandlers handlers)
{
    return loaded().sources().open(address, std::move(handlers));
}

std::optional<Frames> LazyModuleAudio::soundLength(const QString& path)
{
    return loaded().probe().soundLength(path);
}

ModuleAudio& LazyModuleAudio::loaded()
{
    if (!m_audio) {
        // A resolved pointer carries no signature, so the compiler cannot check this cast: the
        // type must match the library's function exactly.
        const auto create = reinterpret_cast<ModuleAudioEntry>(resolve(kModuleAudioEntry));
        m_audio.reset(create(m_downloader, m_clock, m_cacheDirectory, m_storageDirectory));
    }
    return *m_audio;
}
