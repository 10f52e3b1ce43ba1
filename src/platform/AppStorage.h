#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

enum class StorageStatus {
    Ok,
    InvalidName, // not a plain file name inside the directory (see checkedFileName)
    NotFound,
    IoError,     // the file system refused, or a write did not land in full
};

// A name that names a file directly inside the storage directory, or nullopt:
// not "", "." or "..", no '/', '\\' or NUL, valid UTF-16, at most 255 bytes in UTF-8.
[[nodiscard]] std::optional<QString> checkedFileName(const QString& name);

// The name of an episode's downloaded file: the GUID followed by ".mp4", or
// nullopt when the GUID cannot form one (it would name something else, or
// nothing at all, on disk).
[[nodiscard]] std::optional<QString> episodeFileName(const QString& guid);

// The app's private storage directory and the file operations the app needs
// there. Every operation takes a file name, never a path, and refuses a name
// that checkedFileName() refuses.
class AppStorage
{
public:
    virtual ~AppStorage() = default;

    // Absolute path of the directory.
    [[nodiscard]] virtual QString directory() const = 0;
    // Bytes available to the app on the directory's volume; nullopt when unknown.
    [[nodiscard]] virtual std::optional<qint64> freeBytes() const = 0;
    // Names of the regular files in the directory, sorted.
    [[nodiscard]] virtual QStringList fileNames() const = 0;

    // Absolute path of the file, for the components that open it themselves.
    [[nodiscard]] std::optional<QString> filePath(const QString& name) const;
    [[nodiscard]] bool exists(const QString& name) const;
    StorageStatus remove(const QString& name);
    // Replaces the file's whole content. Either the new content is there in
    // full or the old file is untouched.
    StorageStatus write(const QString& name, const QByteArray& content);

protected:
    // The name has passed checkedFileName().
    [[nodiscard]] virtual bool existsChecked(const QString& name) const = 0;
    virtual StorageStatus removeChecked(const QString& name) = 0;
    virtual StorageStatus writeChecked(const QString& name, const QByteArray& content) = 0;
};
