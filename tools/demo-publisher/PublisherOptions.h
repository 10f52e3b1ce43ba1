#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct PublisherOptions
{
    int feedPort = 8390;
    int memberPort = 8391;
    QString dataDir;
    QString settingsFile;
    QString logFile;
    long long audioRate = 0; // bytes a second for audio; 0 is unlimited
    // The day the feeds are worked out for; invalid: the day each request is asked on.
    QDate today;
};

// Reads the command line; prints help or the problem and returns std::nullopt when it cannot run.
[[nodiscard]] std::optional<PublisherOptions> parsePublisherOptions(const QStringList& arguments);
