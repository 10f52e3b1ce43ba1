/*
 * Carries each picture request across three threads: Qt's image thread makes the job and its
 * response, the event thread runs the HTTP request, and the global thread pool decodes. The job's
 * mutex guards its response pointer and image, and the hub's mutex guards the pointer to the
 * fetcher. A request that finds no fetcher goes straight to decoding with an empty body, which
 * yields the fallback icon. Whatever reaches decoding ends in deliver(), which stores the picture
 * and emits finished() if the response still exists.
 */
#include "FeedPictureProvider.h"

#include "episodes/ProgrammeIcon.h"

#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QThreadPool>

#include <mutex>
#include <optional>
#include <set>

struct FeedPictureJob;

// The event thread's side: runs the requests and hands bodies to decoding.
class FeedPictureFetcher final : public QObject
{
public:
    FeedPictureFetcher(HttpClient& http, std::shared_ptr<FeedPictureHub> hub, FeedPictureLimits limits,
                       QObject* parent);
    ~FeedPictureFetcher() override;

    void start(const std::shared_ptr<FeedPictureJob>& job);
    void cancel(const std::shared_ptr<FeedPictureJob>& job);

private:
    void done(const std::shared_ptr<FeedPictureJob>& job);

    HttpClient& m_http;
    std::shared_ptr<FeedPictureHub> m_hub;
    FeedPictureLimits m_limits;
    // Requests begun and not yet ended, kept so that the destructor can cancel them.
    std::set<HttpClient::RequestId> m_running;
};

// Reaches the fetcher from any thread for as long as it lives.
struct FeedPictureHub
{
    std::mutex mutex;
    FeedPictureFetcher* fetcher = nullptr;

    // Runs `call` on the fetcher's thread; false when the fetcher is gone.
    bool post(std::function<void(FeedPictureFetcher&)> call)
    {
        const std::scoped_lock lock(mutex);
        if (fetcher == nullptr)
            return false;
        // Posted while the lock is held: the fetcher's destructor takes the same mutex, so the
        // fetcher still exists here, and Qt drops the calls still queued for a QObject once it is
        // destroyed.
        QMetaObject::invokeMethod(fetcher, [f = fetcher, call = std::move(call)] { call(*f); }, Qt::QueuedConnection);
        return true;
    }
};

class FeedPictureResponse;

// One picture, shared by its response (Qt's image thread), the fetcher (the
// event thread) and its decoding (the thread pool), whichever ends last.
struct FeedPictureJob
{
    std::optional<FeedPictureRequest> request;
    QSize requested;
    HttpClient::RequestId id = 0; // the event thread's

    std::mutex mutex;
    FeedPictureResponse* response = nullptr; // null once Qt has dropped it
    QImage image;

    void deliver(QImage picture);
};

class FeedPictureResponse final : public QQuickImageResponse
{
public:
    FeedPictureResponse(std::shared_ptr<FeedPictureJob> job, std::shared_ptr<FeedPictureHub> hub)
        : m_job(std::move(job))
        , m_hub(std::move(hub))
    {
        const std::scoped_lock lock(m_job->mutex);
        m_job->response = this;
    }

    ~FeedPictureResponse() override
    {
        {
            // Under this lock deliver() has either finished its signal already or will find null.
            const std::scoped_lock lock(m_job->mutex);
            m_job->response = nullptr;
        }
        // The lambda holds the job, which therefore lives until cancel() has run on the event
        // thread.
        m_hub->post([job = m_job](FeedPictureFetcher& fetcher) { fetcher.cancel(job); });
    }

    [[nodiscard]] QQuickTextureFactory* textureFactory() const override
    {
        const std::scoped_lock lock(m_job->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_job->image);
    }

    [[nodiscard]] QString errorString() const override
    {
        const std::scoped_lock lock(m_job->mutex);
        return m_job->image.isNull() ? QStringLiteral("Not a feed picture") : QString();
    }

private:
    std::shared_ptr<FeedPictureJob> m_job;
    std::shared_ptr<FeedPictureHub> m_hub;
};

void FeedPictureJob::deliver(QImage picture)
{
    const std::scoped_lock lock(mutex);
    image = std::move(picture);
    // Under the lock, so the response cannot go while it is told.
    if (response != nullptr)
        Q_EMIT response->finished();
}

namespace {

// Decodes off the event thread; an empty body stands for a refused picture.
void decodeLater(std::shared_ptr<FeedPictureJob> job, QByteArray body, FeedPictureLimits limits)
{
    QThreadPool::globalInstance()->start([job = std::move(job), body = std::move(body), limits] {
        // Without a request there is no fallback icon either, so the null image stands and
        // errorString() reports it.
        if (!job->request) {
            job->deliver({});
            return;
        }
        QImage picture = body.isEmpty() ? QImage() : decodeFeedPicture(body, job->requested, limits);
        if (picture.isNull())
            picture = builtInPicture(job->request->fallbackIcon, job->requested);
        job->deliver(std::move(picture));
    });
}

} // namespace

FeedPictureProvider::FeedPictureProvider(HttpClient& http, QQmlEngine& engine, FeedPictureLimits limits)
    : m_hub(std::make_shared<FeedPictureHub>())
    , m_limits(limits)
{
    // The engine deletes the fetcher as its child; the constructor enters it in the hub, so no
    // pointer is kept here.
    new FeedPictureFetcher(http, m_hub, limits, &engine);
}

QQuickImageResponse* FeedPictureProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    auto job = std::make_shared<FeedPictureJob>();
    job->request = feedPictureRequest(id);
    job->requested = requestedSize;
    // Made before the job is posted, because the response enters itself in the job and start()
    // takes a null response for a dropped one.
    auto* response = new FeedPictureResponse(job, m_hub);
    if (!job->request || !m_hub->post([job](FeedPictureFetcher& fetcher) { fetcher.start(job); }))
        decodeLater(job, {}, m_limits);
    return response;
}

FeedPictureFetcher::FeedPictureFetcher(HttpClient& http, std::shared_ptr<FeedPictureHub> hub,
                                       FeedPictureLimits limits, QObject* parent)
    : QObject(parent)
    , m_http(http)
    , m_hub(std::move(hub))
    , m_limits(limits)
{
    const std::scoped_lock lock(m_hub->mutex);
    m_hub->fetcher = this;
}

FeedPictureFetcher::~FeedPictureFetcher()
{
    {
        // Cleared before anything else is torn down, so that no other thread can post to a fetcher
        // that is going away.
        const std::scoped_lock lock(m_hub->mutex);
        m_hub->fetcher = nullptr;
    }
    for (const HttpClient::RequestId id : m_running)
        m_http.cancel(id);
}

void FeedPictureFetcher::start(const std::shared_ptr<FeedPictureJob>& job)
{
    {
        const std::scoped_lock lock(job->mutex);
        // The response may have been dropped while this call waited in the queue; nobody needs the
        // picture then.
        if (job->response == nullptr)
            return;
    }
    job->id = m_http.getBody(
        job->request->picture, m_limits.maxBytes,
        [this, job](const QByteArray& body) {
            done(job);
            decodeLater(job, body, m_limits);
        },
        [this, job](const HttpFailure&) {
            done(job);
            decodeLater(job, {}, m_limits);
        });
    m_running.insert(job->id);
}

void FeedPictureFetcher::cancel(const std::shared_ptr<FeedPictureJob>& job)
{
    // An id missing from the set belongs to a request already answered: its decoding runs on, and
    // deliver() then finds no response to tell.
    if (m_running.contains(job->id)) {
        m_http.cancel(job->id);
        done(job);
    }
}

void FeedPictureFetcher::done(const std::shared_ptr<FeedPictureJob>& job)
{
    m_running.erase(job->id);
}
