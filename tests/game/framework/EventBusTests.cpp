/*
 * Exercises a bus that delivers events by type to the listeners subscribed for that type. Recorder
 * components write what they receive into one shared log, so a single comparison checks who was
 * called, in what order and with which name, while ScoreListener adds up its events. Components
 * are subscribed while they are enabled; the plain listeners subscribe through EventRegister.
 */
#include "framework/EventManager.h"
#include "framework/EventRegister.h"
#include "framework/GameEvent.h"
#include "framework/GameEventListener.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QVEngine::Scripts::Managers::Helpers;
using QVEngine::Scripts::Tools::GameEventListener;

namespace {

struct Recorder : GameEventListener {
    std::vector<std::string>* log = nullptr;
    char tag = '?';
    void OnGameEvent(GameEvent e) override {
        std::string entry(1, tag);
        entry += ':';
        entry += e.EventName;
        log->push_back(entry);
        e.EventName.assign("changed"); // a copy: the next subscriber must not see this
    }
};

struct Score {
    int points;
};
struct ScoreListener : IEventListener<Score> {
    int total = 0;
    void OnGameEvent(Score s) override { total += s.points; }
};

TEST(EventBus, ListenersReceiveGameEventsInOrderOnlyWhileEnabled) {
    host::testing::World w;
    std::vector<std::string> log;
    auto make = [&](char tag) {
        Recorder& r = w.Create().AddComponent<Recorder>();
        r.log = &log;
        r.tag = tag;
        return &r;
    };
    Recorder* a = make('a');
    Recorder* b = make('b');
    a->SetEnabled(false);
    a->SetEnabled(true);                     // now subscribed after b
    EventManager::AddListener<GameEvent>(b); // already there: held once
    EXPECT_TRUE(EventManager::SubscriptionExists(typeid(GameEvent), a));

    GameEvent::Trigger("Start");
    GameEvent::Trigger("Finish");
    // One entry per listener and trigger: had the second AddListener stored b twice, b:Start would
    // be listed twice.
    EXPECT_EQ(log, (std::vector<std::string>{"b:Start", "a:Start", "b:Finish", "a:Finish"}));
    EXPECT_EQ(GameEvent::e->EventName, "Finish");

    log.clear();
    // Switching off the whole object, not the component, has to end the subscription too.
    b->GetGameObject().SetActive(false);
    EXPECT_FALSE(EventManager::SubscriptionExists(typeid(GameEvent), b));
    GameEvent::Trigger("Again");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Again"}));

    log.clear();
    host::Destroy(a->GetGameObject());
    // A step runs between the destruction and the trigger, so nothing is claimed here about events
    // sent in the same frame.
    w.Step();
    GameEvent::Trigger("Gone");
    EXPECT_TRUE(log.empty());
}

TEST(EventBus, TypesAreKeptApartAndAGoneSubscriberLeavesItsLists) {
    ScoreListener kept;
    {
        ScoreListener temporary;
        EventRegister::EventStartListening<Score>(&kept);
        EventRegister::EventStartListening<Score>(&temporary);
        EventManager::TriggerEvent(Score{3});
        EXPECT_EQ(temporary.total, 3);
    }
    EventManager::TriggerEvent(Score{4}); // the destroyed listener is no longer called
    GameEvent::Trigger("Not a score");
    // 3 + 4: the GameEvent added nothing, as it goes to another type's list.
    EXPECT_EQ(kept.total, 7);
    EventRegister::EventStopListening<Score>(&kept);
    // Had the removal failed, the total would be 107.
    EventManager::TriggerEvent(Score{100});
    EXPECT_EQ(kept.total, 7);
    struct Nobody {};
    EventManager::TriggerEvent(Nobody{}); // no list for the type: nothing happens
}

} // namespace
