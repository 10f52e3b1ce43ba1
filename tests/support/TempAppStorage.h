#pragma once

#include "platform/qt/QtAppStorage.h"

#include <QTemporaryDir>

namespace detail {
struct TempDirHolder
{
    QTemporaryDir dir;
};
} // namespace detail

// A real storage directory that lives as long as the test, whose free space
// the test sets (1 GiB unless told otherwise).
class TempAppStorage final : private detail::TempDirHolder, public QtAppStorage
{
public:
    TempAppStorage() : QtAppStorage(dir.path()) {}
    [[nodiscard]] std::optional<qint64> freeBytes() const override { return m_freeBytes; }
    void setFreeBytes(std::optional<qint64> bytes) { m_freeBytes = bytes; }
    void setFreeMegabytes(double mb) { m_freeBytes = qint64(mb * 1024 * 1024); }

private:
    std::optional<qint64> m_freeBytes = qint64(1) << 30;
};
