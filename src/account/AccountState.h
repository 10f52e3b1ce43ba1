#pragma once

#include <QString>

// The member's credentials and membership as the app holds them.
struct AccountState
{
    QString uname;
    QString pword;
    QString subscribed; // "y" / "n"
    QString iscurrent;  // "y" / "n"
};
