#include "episodes/FeedFailureText.h"

#include "app/Config.h"
#include "platform/HttpClient.h"

QString feedFailureText(HttpFailureKind kind, bool demoPublisher)
{
    switch (kind) {
    case HttpFailureKind::Network:
        if (demoPublisher)
            return Config::noPublisherText();
        return QStringLiteral("The feed server could not be reached.");
    case HttpFailureKind::HttpStatus:
        return QStringLiteral("The feed server answered with an error.");
    case HttpFailureKind::Timeout:
        return QStringLiteral("The feed server did not answer in time.");
    case HttpFailureKind::TooLarge:
        return QStringLiteral("The feed server sent a feed too large to read.");
    case HttpFailureKind::BadDocument:
        return QStringLiteral("The feed server sent something that is not a programme feed.");
    case HttpFailureKind::UnsupportedUrl:
    case HttpFailureKind::Insecure:
        break;
    }
    return QStringLiteral("The feed server's address cannot be used.");
}
