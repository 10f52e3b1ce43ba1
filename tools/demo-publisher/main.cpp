#include "FeedRoutes.h"
#include "HttpFront.h"
#include "MemberRoutes.h"
#include "Publisher.h"
#include "PublisherOptions.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "demo-publisher: " << message << '\n';
    return 2;
}

QString loopback(int port)
{
    return u"http://127.0.0.1:"_s + QString::number(port);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<PublisherOptions> options = parsePublisherOptions(QCoreApplication::arguments());
    if (!options)
        return 2;

    const std::optional<EpisodeManifest> manifest = readEpisodeManifest(EpisodeSetLayout::manifestPath(options->dataDir));
    if (!manifest)
        return fail(u"no episodes in %1 (make them with: episode-maker --demo --out %1)"_s.arg(options->dataDir));
    Catalogue catalogue(*manifest);
    if (!catalogue.isUsable())
        return fail(u"the episodes in %1 lack a programme"_s.arg(options->dataDir));
    std::optional<MemberDirectory> members = MemberDirectory::load(options->settingsFile);
    if (!members)
        return fail(u"cannot read the settings %1"_s.arg(options->settingsFile));

    Publisher publisher { std::move(catalogue), std::move(*members), options->dataDir, {}, {}, options->today };
    if (!publisher.log.open(options->logFile))
        return fail(u"cannot write the log %1"_s.arg(options->logFile));

    HttpFront feed("feed", publisher.log, options->audioRate,
                   [&publisher](const RouteRequest& request) { return routeFeedRequest(publisher, request); });
    HttpFront member("member", publisher.log, options->audioRate,
                     [&publisher](const RouteRequest& request) { return routeMemberRequest(publisher, request); });
    const int feedPort = feed.bind(options->feedPort);
    const int memberPort = member.bind(options->memberPort);
    if (feedPort < 0 || memberPort < 0)
        return fail(u"cannot listen on 127.0.0.1 port %1 or %2"_s.arg(options->feedPort).arg(options->memberPort));
    publisher.addresses = PublisherAddresses { loopback(feedPort), loopback(memberPort) };

    // Writes to a client that has gone must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGINT and SIGTERM are taken by sigwait below; the threads started from here inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Whoever starts the publisher reads the two addresses from these first lines.
    std::printf("listening on %s\nmember server on %s\n", qPrintable(publisher.addresses.feedBase),
                qPrintable(publisher.addresses.memberBase));
    std::fflush(stdout);

    const auto serve = [](HttpFront& front) {
        front.listen();
        std::_Exit(1); // a listener that stops on its own has failed
    };
    std::thread feedThread(serve, std::ref(feed));
    std::thread memberThread(serve, std::ref(member));
    int received = 0;
    sigwait(&stopSignals, &received);
    // Nothing is left to save (the log is written unbuffered), and waiting for
    // slow answers still in progress would only delay the stop.
    std::_Exit(0);
}
