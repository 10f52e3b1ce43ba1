/*
 * Checks whom EventDispatcher calls and in what order, above all when listeners change the
 * registrations while an event is being dispatched. The handlers write to one shared log, so a
 * single comparison shows which calls were made and in which sequence. Listeners are called in the
 * order they were added, and a registration is told apart by event name, owner and handler
 * together.
 */
#include "events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kEvent = QStringLiteral("loadready");

// Writes its name and the handler's to the log, as in one.a. removeSelf and addB also change the
// dispatcher from inside the call, which is the case the later tests are about.
struct Listener
{
    EventDispatcher* dispatcher = nullptr;
    std::vector<QString>* log = nullptr;
    QString name;
    void onA() { log->push_back(name + QStringLiteral(".a")); }
    void onB() { log->push_back(name + QStringLiteral(".b")); }
    void removeSelf()
    {
        log->push_back(name + QStringLiteral(".removeSelf"));
        dispatcher->removeEventListener(kEvent, this, &Listener::removeSelf);
    }
    void addB()
    {
        log->push_back(name + QStringLiteral(".addB"));
        dispatcher->addEventListener(kEvent, this, &Listener::onB);
    }
};

class EventDispatcherTest : public ::testing::Test
{
protected:
    EventDispatcher dispatcher;
    std::vector<QString> log;
    Listener one{&dispatcher, &log, QStringLiteral("one")};
    Listener two{&dispatcher, &log, QStringLiteral("two")};
};

TEST_F(EventDispatcherTest, IdentityIsOwnerAndHandler)
{
    dispatcher.addEventListener(kEvent, &one, &Listener::onA);
    dispatcher.addEventListener(kEvent, &one, &Listener::onA); // no effect
    dispatcher.addEventListener(kEvent, &one, &Listener::onB); // other handler
    dispatcher.addEventListener(kEvent, &two, &Listener::onA); // other owner
    dispatcher.addEventListener(QStringLiteral("pause"), &one, &Listener::onA);
    // Five calls leave three listeners: the repeated one adds nothing, and the one for pause is
    // counted under its own name.
    EXPECT_EQ(dispatcher.listenerCount(kEvent), 3);

    dispatcher.dispatchEvent(kEvent);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("one.a"), QStringLiteral("one.b"), QStringLiteral("two.a")}));

    log.clear();
    dispatcher.removeEventListener(kEvent, &one, &Listener::onA);
    dispatcher.removeEventListener(kEvent, &one, &Listener::onA); // already gone
    EXPECT_FALSE(dispatcher.hasEventListener(kEvent, &one, &Listener::onA));
    // Removing the pair from one event leaves the same pair registered for another.
    EXPECT_TRUE(dispatcher.hasEventListener(QStringLiteral("pause"), &one, &Listener::onA));
    dispatcher.dispatchEvent(kEvent);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("one.b"), QStringLiteral("two.a")}));
}

TEST_F(EventDispatcherTest, EventsWithoutListenersAndOtherNamesAreIgnored)
{
    dispatcher.addEventListener(QStringLiteral("pause"), &one, &Listener::onA);
    dispatcher.dispatchEvent(kEvent);
    dispatcher.dispatchEvent(QStringLiteral("LOADREADY")); // names are exact
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, ListenerRemovingItselfAndAnotherDuringDispatch)
{
    dispatcher.addEventListener(kEvent, &one, &Listener::removeSelf);
    dispatcher.addEventListener(kEvent, &two, &Listener::onA);
    dispatcher.dispatchEvent(kEvent);
    dispatcher.dispatchEvent(kEvent);
    // The first dispatch still reaches two after one has taken itself out; a loop that simply went
    // on by index would skip it. The second dispatch finds only two.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("one.removeSelf"), QStringLiteral("two.a"), QStringLiteral("two.a")}));
}

TEST_F(EventDispatcherTest, ListenerRemovedByAnEarlierOneIsNotCalled)
{
    struct Remover
    {
        EventDispatcher* dispatcher;
        Listener* victim;
        void run() { dispatcher->removeEventListener(kEvent, victim, &Listener::onA); }
    } remover{&dispatcher, &two};
    dispatcher.addEventListener(kEvent, &remover, &Remover::run);
    dispatcher.addEventListener(kEvent, &two, &Listener::onA);
    dispatcher.dispatchEvent(kEvent);
    // The victim was registered when the dispatch began but was removed before its turn, so the
    // dispatcher has to check again before each call. The one listener left is the remover.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher.listenerCount(kEvent), 1);
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchRunsFromTheNextDispatch)
{
    dispatcher.addEventListener(kEvent, &one, &Listener::addB);
    dispatcher.dispatchEvent(kEvent);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("one.addB")}));
    log.clear();
    dispatcher.dispatchEvent(kEvent);
    // addB runs again and tries to add onB a second time. That has no effect, so one.b appears
    // once.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("one.addB"), QStringLiteral("one.b")}));
}

TEST_F(EventDispatcherTest, NestedDispatchIsSynchronous)
{
    struct Nester
    {
        EventDispatcher* dispatcher;
        std::vector<QString>* log;
        void outer()
        {
            log->push_back(QStringLiteral("outer-begin"));
            dispatcher->dispatchEvent(QStringLiteral("inner"));
            log->push_back(QStringLiteral("outer-end"));
        }
        void inner() { log->push_back(QStringLiteral("inner")); }
    } nester{&dispatcher, &log};
    dispatcher.addEventListener(kEvent, &nester, &Nester::outer);
    dispatcher.addEventListener(QStringLiteral("inner"), &nester, &Nester::inner);
    dispatcher.dispatchEvent(kEvent);
    // The inner event is finished before dispatchEvent returns to the outer handler. If events
    // were queued, inner would come after outer-end.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("outer-begin"), QStringLiteral("inner"), QStringLiteral("outer-end")}));
}

} // namespace
