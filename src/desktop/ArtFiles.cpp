/*
 * Copies a built-in picture to a file and hands out the file's address. A call looks first in the
 * table of addresses already given, then for a file left on disk, and only then writes. A failure
 * is not remembered, so the next call tries again.
 */
#include "desktop/ArtFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

ArtFiles::ArtFiles(QString directory) : m_directory(std::move(directory)) {}

QUrl ArtFiles::fileFor(const QString& source)
{
    if (const auto known = m_written.constFind(source); known != m_written.cend())
        return *known;
    const QUrl address(source);
    if (address.scheme() != QStringLiteral("qrc"))
        return {};
    QFile resource(QLatin1Char(':') + address.path());
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = resource.readAll();
    // Named by content, so that a newer build never shows an older file's picture.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16))
        + QLatin1Char('-') + QFileInfo(address.path()).fileName();
    const QString path = QDir(m_directory).filePath(name);
    if (!QFileInfo::exists(path)) {
        // QSaveFile puts the file in place only on commit, so a failed write leaves no partial
        // picture for the exists check to accept.
        QSaveFile file(path);
        if (!QDir().mkpath(m_directory) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return {};
    }
    const QUrl url = QUrl::fromLocalFile(path);
    m_written.insert(source, url);
    return url;
}
