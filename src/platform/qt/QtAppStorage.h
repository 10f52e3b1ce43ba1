#pragma once

#include "platform/AppStorage.h"

#include <memory>

class QLockFile;

// The app's private storage directory on the local file system.
class QtAppStorage : public AppStorage
{
public:
    // directory empty: the platform's per-app data location (which depends on
    // the application and organisation names). The directory is created when
    // missing; nullptr when it cannot be.
    [[nodiscard]] static std::unique_ptr<QtAppStorage> open(const QString& directory = {});

    [[nodiscard]] QString directory() const override { return m_directory; }
    [[nodiscard]] std::optional<qint64> freeBytes() const override;
    [[nodiscard]] QStringList fileNames() const override;
    ~QtAppStorage() override;

    // Who holds the directory: one process at a time, so that a second start
    // neither sweeps the first one's files nor writes beside it.
    struct Claim
    {
        bool ours = false;
        qint64 holderPid = 0; // the live process that holds it, when not ours; 0 when unknown
    };
    // Takes the directory for this process until the storage is destroyed; a
    // lock left by a process that has ended is taken over.
    [[nodiscard]] Claim claim();

    // Removes the part files that downloads and whole-file writes of a run
    // that never ended (a killed process, a power cut) left behind: those of
    // no live process. Only at start, before anything writes.
    void removeLeftovers();

protected:
    [[nodiscard]] bool existsChecked(const QString& name) const override;
    StorageStatus removeChecked(const QString& name) override;
    StorageStatus writeChecked(const QString& name, const QByteArray& content) override;

    // For tests that keep the real files but script the free space.
    explicit QtAppStorage(QString directory);

private:
    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
};
