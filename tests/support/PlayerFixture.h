#pragma once

#include "support/AppFixture.h"
#include "support/FeedXml.h"

// The app started online with today's feed handled, and helpers that open
// today's episode in the player on the fake audio source.
class PlayerFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        start();
        answer(QStringLiteral("/RSS/radio/podcast/today"), todayFeedXml());
    }
    // Plays today's episode up to the given stage of its load.
    FakeAudioSource& openToday(bool complete = true)
    {
        app->playToday();
        EXPECT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
        FakeAudioSource& source = fakes.audioSources.last();
        // Ten minutes decodable: a play from 0 is not at the end.
        source.setDecodedLength(Frames::fromMs(600'000));
        source.open();
        source.progress(40, 100);
        if (complete) {
            source.progress(100, 100);
            source.complete();
        }
        return source;
    }
    // The open episode plays its last twenty seconds to its end.
    void playTheLastSeconds()
    {
        app->player()->setPosition(580'000);
        fakes.clock.advance(21'000);
    }
    [[nodiscard]] bool panelShown() const { return app->shell()->playerview()->visible(); }
};
