#include "events/EventDispatcher.h"

#include <algorithm>

void EventDispatcher::add(const QString& name, const Key& key, std::function<void()> call)
{
    if (find(name, key))
        return;
    m_listeners.push_back(std::make_shared<Listener>(Listener{name, key, std::move(call)}));
}

void EventDispatcher::remove(const QString& name, const Key& key)
{
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const auto& l) {
        return l->name == name && l->key == key;
    });
    if (it == m_listeners.end())
        return;
    // A dispatch in progress holds its own copy of the list; the flag keeps it
    // from calling a listener removed meanwhile.
    (*it)->removed = true;
    m_listeners.erase(it);
}

const EventDispatcher::Listener* EventDispatcher::find(const QString& name, const Key& key) const
{
    for (const auto& l : m_listeners)
        if (l->name == name && l->key == key)
            return l.get();
    return nullptr;
}

int EventDispatcher::listenerCount(const QString& name) const
{
    return int(std::count_if(m_listeners.begin(), m_listeners.end(),
                             [&](const auto& l) { return l->name == name; }));
}

void EventDispatcher::dispatchEvent(const QString& name)
{
    // Listeners added during this dispatch are called from the next one on.
    std::vector<std::shared_ptr<Listener>> snapshot;
    for (const auto& l : m_listeners)
        if (l->name == name)
            snapshot.push_back(l);
    for (const auto& l : snapshot)
        if (!l->removed)
            l->call();
}
