/*
 * A single table ties each setting's text key to the member that holds it, and the key list,
 * lookups, file reading and environment reading all go through that table. Each source overwrites
 * what is already there, so the order in which the caller applies them decides which one wins. The
 * URL helpers and the closing checks judge the values as they stand when called, so they belong
 * after the last source.
 */
#include "app/Config.h"

#include <QSettings>

namespace {

struct Field
{
    const char* key;
    QString Config::*member;
};

// A member without a row here cannot be set from a file, the environment or by key, and keys()
// does not list it. The spelling here is the one matched, case included.
const Field kFields[] = {
    {"feedServerBase", &Config::feedServerBase},
    {"memberServerBase", &Config::memberServerBase},
    {"todayFeed", &Config::todayFeed},
    {"weekdayFeed", &Config::weekdayFeed},
    {"firesideFeed", &Config::firesideFeed},
    {"archiveFeed", &Config::archiveFeed},
    {"announcementsFeed", &Config::announcementsFeed},
    {"memberCheck", &Config::memberCheck},
    {"autoCheck", &Config::autoCheck},
    {"loginUser", &Config::loginUser},
    {"memberMethod", &Config::memberMethod},
    {"memberNameField", &Config::memberNameField},
    {"memberPasswordField", &Config::memberPasswordField},
    {"supportAddress", &Config::supportAddress},
};

const Field* findField(const QString& key)
{
    for (const auto& f : kFields)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

// Strips all trailing slashes from the base but adds none, so the path must bring its own: a base
// ending in "//" with "/members/loginUser" is joined by one slash. Strict mode yields an invalid
// URL for malformed text instead of repairing it.
QUrl join(const QString& base, const QString& path)
{
    QString b = base;
    while (b.endsWith(u'/'))
        b.chop(1);
    return QUrl(b + path, QUrl::StrictMode);
}

} // namespace

QStringList Config::keys()
{
    QStringList out;
    for (const auto& f : kFields)
        out << QLatin1String(f.key);
    return out;
}

QString Config::environmentName(const QString& key)
{
    QString out = QStringLiteral("CORVANE_");
    // An underscore goes before each capital, so feedServerBase becomes CORVANE_FEED_SERVER_BASE.
    for (QChar c : key) {
        if (c.isUpper())
            out += u'_';
        out += c.toUpper();
    }
    return out;
}

QString Config::value(const QString& key) const
{
    const Field* f = findField(key);
    return f ? this->*(f->member) : QString();
}

bool Config::setValue(const QString& key, const QString& value)
{
    const Field* f = findField(key);
    if (!f)
        return false;
    this->*(f->member) = value;
    return true;
}

std::optional<QString> Config::readFile(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    std::optional<QString> unknown;
    for (const QString& raw : file.allKeys()) {
        // QSettings names a key inside a section as section/key; dropping the eight characters of
        // "corvane/" turns corvane/todayFeed into todayFeed.
        QString key = raw;
        if (key.startsWith(QStringLiteral("corvane/")))
            key = key.mid(8);
        // setValue stands first in the condition so that known keys are still applied after an
        // unknown one has been found.
        if (!setValue(key, file.value(raw).toString()) && !unknown)
            unknown = raw;
    }
    return unknown;
}

void Config::readEnvironment()
{
    for (const auto& f : kFields) {
        const QByteArray name = environmentName(QLatin1String(f.key)).toLatin1();
        // A variable that is set but empty still overrides the file's value.
        if (qEnvironmentVariableIsSet(name.constData()))
            this->*(f.member) = qEnvironmentVariable(name.constData());
    }
}

bool Config::feedServerIsDemo() const
{
    // The comparison is with a freshly built default, so giving the demo address explicitly still
    // counts as the demo.
    return feedServerBase == Config{}.feedServerBase;
}

bool Config::memberServerIsDemo() const
{
    return memberServerBase == Config{}.memberServerBase;
}

QString Config::noPublisherText()
{
    return QStringLiteral("No publisher is set up, and the demo publisher is not running on this machine. "
                          "To listen to your publisher, write its addresses as feedServerBase=… and "
                          "memberServerBase=… in ~/.config/corvane-radio/corvane-radio.ini, or start the app "
                          "with --feed-server and --member-server.");
}

QUrl Config::feedUrl(const QString& path) const
{
    return join(feedServerBase, path);
}

QUrl Config::memberUrl(const QString& path) const
{
    return join(memberServerBase, path);
}

std::optional<QString> Config::memberServicesProblem() const
{
    // The match is exact: "post" in lower case is refused.
    if (memberMethod != QStringLiteral("POST"))
        return QStringLiteral("memberMethod must be POST: the credentials travel only in a form body, never in the address");
    if (memberNameField.isEmpty() || memberPasswordField.isEmpty() || memberNameField == memberPasswordField)
        return QStringLiteral("memberNameField and memberPasswordField must be two different, non-empty names");
    return std::nullopt;
}
