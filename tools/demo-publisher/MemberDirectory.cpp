/*
 * Reads the demo members from an INI file into a list once, then answers credential checks by
 * searching it. load separates having no settings file, which gives an empty directory, from a
 * file it cannot read, which gives std::nullopt. check changes nothing, so threads may share one
 * directory.
 */
#include "MemberDirectory.h"

#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Compares in time that depends on the lengths only, not on where the bytes differ.
bool sameSecret(const QByteArray& a, const QByteArray& b)
{
    // The size has to count by itself because b is read in a circle: "abab" against "ab" would
    // otherwise show no difference.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i % qMax<qsizetype>(b.size(), 1)));
    return difference == 0 && !b.isEmpty();
}

} // namespace

std::optional<MemberDirectory> MemberDirectory::load(const QString& settingsFile)
{
    MemberDirectory directory;
    if (settingsFile.isEmpty())
        return directory;
    if (!QFileInfo(settingsFile).isReadable())
        return std::nullopt;
    QSettings settings(settingsFile, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    const int count = settings.beginReadArray(u"members"_s);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        // QSettings splits an unquoted value at its commas, so NEWS,RAD arrives as a list and is
        // joined again.
        Member member {
            settings.value(u"login"_s).toString().trimmed(),
            settings.value(u"password"_s).toString().toUtf8(),
            settings.value(u"subscriptions"_s).toStringList().join(u','),
        };
        // Incomplete entries are dropped, so check never meets an empty stored password.
        if (!member.login.isEmpty() && !member.password.isEmpty())
            directory.m_members.append(member);
    }
    settings.endArray();
    return directory;
}

MemberVerdict MemberDirectory::check(const QString& login, const QString& password) const
{
    const QByteArray given = password.toUtf8();
    for (const Member& member : m_members) {
        // Login names are e-mail addresses: their case does not matter.
        if (member.login.compare(login.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const bool right = sameSecret(given, member.password);
        // The first matching login decides; a later duplicate is never tried.
        return MemberVerdict { right, right ? member.subscriptions : QString(), true, right };
    }
    return MemberVerdict {};
}
