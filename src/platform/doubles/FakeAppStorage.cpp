/*
 * Keeps the stored files in a map from name to content, so names are listed in sorted order, and a
 * scripted write failure returns before the old content is touched.
 */
#include "platform/doubles/FakeAppStorage.h"

QStringList FakeAppStorage::fileNames() const
{
    QStringList names;
    for (const auto& [name, content] : m_files)
        names.append(name);
    return names;
}

StorageStatus FakeAppStorage::removeChecked(const QString& name)
{
    return m_files.erase(name) ? StorageStatus::Ok : StorageStatus::NotFound;
}

StorageStatus FakeAppStorage::writeChecked(const QString& name, const QByteArray& content)
{
    if (m_writesFail)
        return StorageStatus::IoError;
    m_files[name] = content;
    return StorageStatus::Ok;
}
