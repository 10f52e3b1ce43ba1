#pragma once

#include "app/CORVANE_Radio_a.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <memory>

// The application object on the doubles: a test sets up the fakes, then
// starts the app and plays the outside world (answers, dialogs, time).
class AppFixture : public ::testing::Test
{
protected:
    FakePlatform fakes;
    // The settings of the build the next start runs with.
    Config config;
    std::unique_ptr<CORVANE_Radio_a> app;

    CORVANE_Radio_a& start()
    {
        app = std::make_unique<CORVANE_Radio_a>(fakes.platform, config);
        app->init();
        return *app;
    }
    [[nodiscard]] QList<FakeHttpClient::Request> requestsTo(const QString& path) const { return fakes.http.requestsTo(path); }
    // Answers the one pending request to this path.
    void answer(const QString& path, const QByteArray& xml)
    {
        const auto requests = requestsTo(path);
        ASSERT_FALSE(requests.isEmpty()) << qPrintable(path);
        ASSERT_TRUE(fakes.http.answer(requests.last().id, xml)) << qPrintable(path);
    }
    [[nodiscard]] QStringList dialogTitles()
    {
        QStringList titles;
        for (const auto& d : fakes.device.dialogs().posted())
            titles << d.title;
        return titles;
    }
};
