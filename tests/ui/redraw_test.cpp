#include "storage/datamanager.h"
#include "support/FeedXml.h"
#include "ui/support/MainWindowTest.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class RedrawTest;

// What the window has been brought to before it is watched.
struct Scene
{
    const char* name;
    std::function<void(RedrawTest&)> arrange;
    bool moves = false;       // something on screen is animated
    bool lowOnMemory = false; // the device says so at start
};

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

class RedrawTest : public MainWindowTest, public ::testing::WithParamInterface<Scene>
{
public:
    void SetUp() override
    {
        if (GetParam().lowOnMemory) {
            DeviceDetails details = fakes.device.details();
            details.availableMemoryBytes = 1024 * 1024;
            fakes.device.setDetails(details);
        }
        MainWindowTest::SetUp();
    }
    void showDownloads()
    {
        radio.loadBookMarks();
        ASSERT_TRUE(radio.catalogue()->bookmarkList()->visible());
    }
    void expectRequestRunning() { ASSERT_TRUE(radio.shell()->throbber()->visible()); }
    void expectLowMemoryCover() { ASSERT_TRUE(radio.shell()->downcover()->visible()); }
    void addBookmarks(int count)
    {
        for (int i = 0; i < count; ++i) {
            BookmarkRow row;
            row.guid = QStringLiteral("FIR-%1").arg(i);
            row.title = QStringLiteral("Talk %1").arg(i);
            row.maintitle = QStringLiteral("Fireside");
            row.link = QStringLiteral("http://127.0.0.1:8390/audio/fir-%1.mp4").arg(i);
            row.chapterStartString = QStringLiteral("0~60");
            radio.database().addBookmark(row);
        }
    }

    // Frames the window renders in this many milliseconds of real time.
    int framesIn(int ms)
    {
        int frames = 0;
        const auto connection = QObject::connect(window, &QQuickWindow::afterRendering, window, [&] { ++frames; },
                                                 Qt::DirectConnection);
        QTest::qWait(ms);
        QObject::disconnect(connection);
        return frames;
    }
};

// The window draws when something changes and not otherwise: an animation
// that runs where nobody sees it redraws the whole window at the display's rate.
TEST_P(RedrawTest, DrawsOnlyWhileSomethingShownMoves)
{
    GetParam().arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    QTest::qWait(500); // the last change is drawn and short transitions end
    const int frames = framesIn(2000);
    if (GetParam().moves)
        EXPECT_GE(frames, 10);
    else
        EXPECT_LE(frames, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RedrawTest,
    ::testing::Values(Scene{"TodayScreen",
                            [](RedrawTest& test) {
                                test.answerToday();
                                test.endSplash();
                            }},
                      Scene{"DownloadedList",
                            [](RedrawTest& test) {
                                test.addBookmarks(3);
                                test.answerToday();
                                test.endSplash();
                                test.showDownloads();
                            }},
                      Scene{"PlayerPanel",
                            [](RedrawTest& test) {
                                test.answerToday();
                                test.endSplash();
                                test.openToday();
                            }},
                      // The today request runs under the splash: its busy indicator is covered.
                      Scene{"SplashOverARequest", [](RedrawTest& test) { test.expectRequestRunning(); }},
                      Scene{"LowMemoryCoverOverARequest",
                            [](RedrawTest& test) {
                                test.endSplash();
                                test.expectLowMemoryCover();
                                test.expectRequestRunning();
                            },
                            false, true},
                      Scene{"RequestAfterTheSplash",
                            [](RedrawTest& test) {
                                test.endSplash();
                                test.expectRequestRunning();
                            },
                            true}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

} // namespace
