#pragma once

#include "platform/AudioFileProbe.h"

#include <QMap>
#include <QStringList>

// The lengths a test gives its files; any other file does not open as audio.
// Every path asked about is recorded.
class FakeAudioFileProbe final : public AudioFileProbe
{
public:
    [[nodiscard]] std::optional<Frames> soundLength(const QString& path) override
    {
        m_probed.append(path);
        const auto found = m_lengths.constFind(path);
        return found == m_lengths.cend() ? std::nullopt : std::optional<Frames>(*found);
    }

    void setLength(const QString& path, Frames length) { m_lengths.insert(path, length); }
    [[nodiscard]] const QStringList& probed() const { return m_probed; }

private:
    QMap<QString, Frames> m_lengths;
    QStringList m_probed;
};
