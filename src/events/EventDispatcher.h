#pragma once

#include <QString>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Named events without payload. A listener is identified by its owner and its
// handler, so adding the same pair twice has no effect and removal finds it.
// Dispatch is synchronous; listeners may add or remove listeners meanwhile.
class EventDispatcher
{
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    template<class Owner>
    void addEventListener(const QString& name, Owner* owner, void (Owner::*handler)())
    {
        auto key = makeKey(owner, handler);
        add(name, key, [owner, handler] { (owner->*handler)(); });
    }

    template<class Owner>
    void removeEventListener(const QString& name, Owner* owner, void (Owner::*handler)())
    {
        remove(name, makeKey(owner, handler));
    }

    template<class Owner>
    [[nodiscard]] bool hasEventListener(const QString& name, Owner* owner, void (Owner::*handler)()) const
    {
        return find(name, makeKey(owner, handler)) != nullptr;
    }

    // For a request whose answer is dispatched inside the call: attaches the
    // handler for it, makes the request and tells whether the answer came.
    // When it did not, the handler is detached again.
    template<class Owner>
    [[nodiscard]] bool answeredInside(const QString& name, Owner* owner, void (Owner::*handler)(), const std::function<void()>& request)
    {
        addEventListener(name, owner, handler);
        request();
        if (!hasEventListener(name, owner, handler))
            return true;
        removeEventListener(name, owner, handler);
        return false;
    }

    [[nodiscard]] int listenerCount(const QString& name) const;

    void dispatchEvent(const QString& name);

private:
    struct Key
    {
        const void* owner = nullptr;
        // Member function pointers are compared by their bytes; their size varies by ABI.
        unsigned char handler[2 * sizeof(void*)] = {};
        bool operator==(const Key& other) const
        {
            return owner == other.owner && std::memcmp(handler, other.handler, sizeof handler) == 0;
        }
    };
    struct Listener
    {
        QString name;
        Key key;
        std::function<void()> call;
        bool removed = false;
    };

    template<class Owner, class Handler>
    static Key makeKey(Owner* owner, Handler handler)
    {
        static_assert(sizeof(Handler) <= sizeof(Key::handler));
        Key key;
        key.owner = owner;
        std::memcpy(key.handler, &handler, sizeof(Handler));
        return key;
    }

    void add(const QString& name, const Key& key, std::function<void()> call);
    void remove(const QString& name, const Key& key);
    [[nodiscard]] const Listener* find(const QString& name, const Key& key) const;

    std::vector<std::shared_ptr<Listener>> m_listeners;
};
