#pragma once

#include "platform/AppStorage.h"

#include <map>

// An in-memory storage directory for tests, with scripted free space and
// scripted write failures. Its paths name nothing on disk: components that
// open files themselves are tested with a QtAppStorage on a temporary directory.
class FakeAppStorage final : public AppStorage
{
public:
    [[nodiscard]] QString directory() const override { return QStringLiteral("/fake-storage"); }
    [[nodiscard]] std::optional<qint64> freeBytes() const override { return m_freeBytes; }
    [[nodiscard]] QStringList fileNames() const override;

    void setFreeBytes(std::optional<qint64> bytes) { m_freeBytes = bytes; }
    // Every later write fails with IoError and changes nothing.
    void setWritesFail(bool fail) { m_writesFail = fail; }
    [[nodiscard]] const std::map<QString, QByteArray>& files() const { return m_files; }

protected:
    [[nodiscard]] bool existsChecked(const QString& name) const override { return m_files.contains(name); }
    StorageStatus removeChecked(const QString& name) override;
    StorageStatus writeChecked(const QString& name, const QByteArray& content) override;

private:
    std::map<QString, QByteArray> m_files;
    std::optional<qint64> m_freeBytes = qint64(1) << 30;
    bool m_writesFail = false;
};
