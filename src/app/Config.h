#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The settings of the build: where the publisher's servers are, the paths of
// its feeds and services, and the support address. The defaults point at the
// demo publisher on this machine; a configuration file, then environment
// variables, then command-line options override each of them.
struct Config
{
    QString feedServerBase = QStringLiteral("http://127.0.0.1:8390");
    QString memberServerBase = QStringLiteral("http://127.0.0.1:8391");
    QString todayFeed = QStringLiteral("/RSS/radio/podcast/today");
    QString weekdayFeed = QStringLiteral("/RSS/radio/podcast/daily");
    QString firesideFeed = QStringLiteral("/RSS/radio/podcast/fireside");
    QString archiveFeed = QStringLiteral("/RSS/radio/podcast/archive");
    QString announcementsFeed = QStringLiteral("/RSS/radio/announcements");
    QString memberCheck = QStringLiteral("/members/memberCheck");
    QString autoCheck = QStringLiteral("/members/autoCheck");
    QString loginUser = QStringLiteral("/members/loginUser");
    // How the member services take the credentials: the method and the names
    // of the two form fields. Only POST keeps them out of the address.
    QString memberMethod = QStringLiteral("POST");
    QString memberNameField = QStringLiteral("username");
    QString memberPasswordField = QStringLiteral("password");
    QString supportAddress = QStringLiteral("support@corvane.example");

    // Every key, as spelled in the configuration file; the environment
    // variable of a key is CORVANE_ + the key in upper case with underscores.
    [[nodiscard]] static QStringList keys();
    [[nodiscard]] static QString environmentName(const QString& key);
    [[nodiscard]] QString value(const QString& key) const;
    // False for an unknown key.
    bool setValue(const QString& key, const QString& value);

    // Reads "key=value" lines of an INI file (section [corvane] or none).
    // Returns the first unknown key, if any, so the caller can report it.
    [[nodiscard]] std::optional<QString> readFile(const QString& path);
    void readEnvironment();

    [[nodiscard]] QUrl feedUrl(const QString& path) const;
    [[nodiscard]] QUrl memberUrl(const QString& path) const;
    // Still the built-in addresses of the demo publisher on this machine: no publisher was set.
    [[nodiscard]] bool feedServerIsDemo() const;
    [[nodiscard]] bool memberServerIsDemo() const;
    // What the user is told when the demo address does not answer: how to set a publisher.
    [[nodiscard]] static QString noPublisherText();
    // Why the member services' settings cannot carry credentials, if they cannot.
    [[nodiscard]] std::optional<QString> memberServicesProblem() const;
};
