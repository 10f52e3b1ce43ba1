/*
 * Exposes the root MPRIS interface through Qt's adaptor mechanism: the class info string names the
 * interface, and the property and slot names become the names on the bus. Renaming one of them
 * therefore changes what clients can call.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

#include <functional>

class MediaControls;

// org.mpris.MediaPlayer2: who the player is, raising its window and quitting.
class MprisRoot : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit CONSTANT)
    Q_PROPERTY(bool CanRaise READ canRaise CONSTANT)
    Q_PROPERTY(bool HasTrackList READ hasTrackList CONSTANT)
    Q_PROPERTY(QString Identity READ identity CONSTANT)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry CONSTANT)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes CONSTANT)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes CONSTANT)

public:
    // `raise` may be empty, in which case Raise() does nothing.
    MprisRoot(QObject* object, MediaControls& controls, std::function<void()> raise);

    [[nodiscard]] bool canQuit() const { return true; }
    [[nodiscard]] bool canRaise() const { return true; }
    // Tells clients not to expect the separate MPRIS TrackList interface.
    [[nodiscard]] bool hasTrackList() const { return false; }
    [[nodiscard]] QString identity() const;
    [[nodiscard]] QString desktopEntry() const;
    // The app plays only its publisher's episodes: it opens nothing it is handed.
    [[nodiscard]] QStringList supportedUriSchemes() const { return {}; }
    [[nodiscard]] QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    // Not owned; it must outlive the adaptor's last call.
    MediaControls& m_controls;
    std::function<void()> m_raise;
};
