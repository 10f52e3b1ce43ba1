#pragma once

#include "FeedPictureImage.h"
#include "platform/HttpClient.h"

#include <QQuickAsyncImageProvider>

#include <memory>

class QQmlEngine;
struct FeedPictureHub;

// Feed pictures for `image://feedpicture/…` addresses (made by chapterIcon()):
// fetched by the app's HTTP client under its time-outs and a byte cap,
// decoded off the event thread under a pixel cap, and replaced by the
// programme's own picture when anything refuses them. Qt asks for pictures
// on its image thread; the requests run on the event thread, which the
// client belongs to.
class FeedPictureProvider final : public QQuickAsyncImageProvider
{
public:
    // The fetching part lives with `engine` and stops its requests with it;
    // `http` must outlive the engine.
    FeedPictureProvider(HttpClient& http, QQmlEngine& engine, FeedPictureLimits limits = {});

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    std::shared_ptr<FeedPictureHub> m_hub;
    FeedPictureLimits m_limits;
};
