#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

// The app's built-in pictures as files, for programs outside the app that
// take a picture only by a file address (the desktop's media controls).
// Each is written once into `directory` and then reused.
class ArtFiles
{
public:
    explicit ArtFiles(QString directory);

    // The file address of a picture given as a "qrc:" address; empty for any
    // other address or when the file cannot be written.
    [[nodiscard]] QUrl fileFor(const QString& source);

private:
    QString m_directory;
    QHash<QString, QUrl> m_written;
};
