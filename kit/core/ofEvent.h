// ofEvent: a notification with prioritised listeners.
// Listeners run synchronously on the raising thread, lowest priority number first, and in the order they
// were added within one priority. The listener list has a mutex of its own that is held only while the
// list is copied, never while a listener runs, so listeners may add or remove listeners (themselves
// included) and events may be raised from any thread. A listener removed during a notification is not
// called afterwards, also not later in that same notification.
// Supports: member functions taking (T&) or (const void* sender, T&), and std::function listeners.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum { OF_EVENT_ORDER_BEFORE_APP = 0, OF_EVENT_ORDER_APP = 100, OF_EVENT_ORDER_AFTER_APP = 200 };

// Identifies one listener so that it can be removed again: the object, the member function and its form.
struct ofListenerKey {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    int form = 0;
    bool operator==(const ofListenerKey& o) const {
        return object == o.object && method == o.method && form == o.form;
    }
    template <class M>
    static ofListenerKey make(const void* obj, M m, int form) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member function pointer too large");
        ofListenerKey k;
        k.object = obj;
        std::memcpy(k.method.data(), &m, sizeof(M));
        k.form = form;
        return k;
    }
};

template <typename T>
class ofEvent {
public:
    using Function = std::function<void(const void* sender, T& args)>;

    ofEvent() = default;
    // An event's listeners belong to that event object: copies start without listeners.
    ofEvent(const ofEvent&) : ofEvent() {}
    ofEvent& operator=(const ofEvent&) { return *this; }
    // An event destroyed during its own delivery calls none of its remaining listeners.
    ~ofEvent() {
        std::lock_guard<std::mutex> g(mutex_);
        for (auto& e : entries_) e.alive->store(false);
    }

    // Adds a listener; a listener with the same key that is already registered is not added twice.
    void add(const ofListenerKey& key, Function fn, int priority) {
        std::lock_guard<std::mutex> g(mutex_);
        for (auto& e : entries_)
            if (e.key == key) return;
        Entry e{priority, nextOrder_++, key, std::move(fn), std::make_shared<std::atomic<bool>>(true)};
        auto pos = std::upper_bound(entries_.begin(), entries_.end(), e, [](const Entry& a, const Entry& b) {
            return a.priority < b.priority;
        });
        entries_.insert(pos, std::move(e));
    }

    void remove(const ofListenerKey& key) {
        std::lock_guard<std::mutex> g(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                it->alive->store(false);
                entries_.erase(it);
                return;
            }
        }
    }

    // Adds a plain function; returns the token that removes it.
    uint64_t addFunction(std::function<void(T&)> fn, int priority = OF_EVENT_ORDER_AFTER_APP) {
        uint64_t token;
        {
            std::lock_guard<std::mutex> g(mutex_);
            token = ++nextToken_;
        }
        ofListenerKey key;
        key.form = -1;
        std::memcpy(key.method.data(), &token, sizeof(token));
        add(key, [f = std::move(fn)](const void*, T& a) { f(a); }, priority);
        return token;
    }

    void removeFunction(uint64_t token) {
        ofListenerKey key;
        key.form = -1;
        std::memcpy(key.method.data(), &token, sizeof(token));
        remove(key);
    }

    void notify(const void* sender, T& args) {
        std::vector<Entry> copy;
        {
            std::lock_guard<std::mutex> g(mutex_);
            copy = entries_;
        }
        for (auto& e : copy)
            if (e.alive->load()) e.fn(sender, args);
    }

    size_t size() const {
        std::lock_guard<std::mutex> g(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        int priority;
        uint64_t order;
        ofListenerKey key;
        Function fn;
        std::shared_ptr<std::atomic<bool>> alive;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
    uint64_t nextToken_ = 0;
};

template <class T, class Obj, class Arg>
void ofAddListener(ofEvent<T>& event, Obj* listener, void (Obj::*method)(Arg&), int priority = OF_EVENT_ORDER_AFTER_APP) {
    event.add(ofListenerKey::make(listener, method, 1),
              [listener, method](const void*, T& a) { (listener->*method)(a); }, priority);
}

template <class T, class Obj, class Arg>
void ofAddListener(ofEvent<T>& event, Obj* listener, void (Obj::*method)(const void*, Arg&),
                   int priority = OF_EVENT_ORDER_AFTER_APP) {
    event.add(ofListenerKey::make(listener, method, 2),
              [listener, method](const void* s, T& a) { (listener->*method)(s, a); }, priority);
}

template <class T, class Obj, class Arg>
void ofRemoveListener(ofEvent<T>& event, Obj* listener, void (Obj::*method)(Arg&), int = OF_EVENT_ORDER_AFTER_APP) {
    event.remove(ofListenerKey::make(listener, method, 1));
}

template <class T, class Obj, class Arg>
void ofRemoveListener(ofEvent<T>& event, Obj* listener, void (Obj::*method)(const void*, Arg&),
                      int = OF_EVENT_ORDER_AFTER_APP) {
    event.remove(ofListenerKey::make(listener, method, 2));
}

template <class T>
void ofNotifyEvent(ofEvent<T>& event, T& args) {
    event.notify(nullptr, args);
}

template <class T>
void ofNotifyEvent(ofEvent<T>& event, T& args, const void* sender) {
    event.notify(sender, args);
}
