#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The answer of the member services to one pair of credentials.
struct MemberVerdict
{
    bool accepted = false;
    QString subscriptions; // comma-separated codes; empty unless accepted
    bool nameKnown = false;
    bool passwordRight = false;
};

// The demo members, read from the publisher's settings file (never built in):
//   [members]
//   size=2
//   1\login=...   1\password=...   1\subscriptions=NEWS,RAD
class MemberDirectory
{
public:
    // An empty path gives a directory without members; std::nullopt when the file is missing or unreadable.
    [[nodiscard]] static std::optional<MemberDirectory> load(const QString& settingsFile);

    [[nodiscard]] MemberVerdict check(const QString& login, const QString& password) const;
    [[nodiscard]] qsizetype size() const { return m_members.size(); }

private:
    struct Member
    {
        QString login;
        QByteArray password;
        QString subscriptions;
    };

    QList<Member> m_members;
};
