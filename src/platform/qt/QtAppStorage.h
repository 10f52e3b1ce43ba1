#pragma once

#include "platform/AppStorage.h"

#include <memory>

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
    // Removes the part files that downloads and whole-file writes of a run
    // that never ended (a killed process, a power cut) left behind. Only at
    // start, before anything writes.
    void removeLeftovers();

protected:
    [[nodiscard]] bool existsChecked(const QString& name) const override;
    StorageStatus removeChecked(const QString& name) override;
    StorageStatus writeChecked(const QString& name, const QByteArray& content) override;

    // For tests that keep the real files but script the free space.
    explicit QtAppStorage(QString directory);

private:
    QString m_directory;
};
