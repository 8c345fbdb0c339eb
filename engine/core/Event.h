#pragma once
// A list of callbacks. Handlers are added and removed by identity (owner + member function);
// raising is safe while handlers add or remove themselves or others: removed handlers are not
// called again, added ones are called from the next raise on. Raising allocates nothing.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

template <class... Args>
class Event {
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;
    using Thunk = void (*)(void* owner, const Bytes& method, const std::shared_ptr<std::function<void(Args...)>>& fn,
                           Args... args);

    struct Handler {
        void* owner = nullptr;
        Bytes method{};
        Thunk thunk = nullptr;
        std::shared_ptr<std::function<void(Args...)>> fn;  // for lambdas
        const void* token = nullptr;
        bool alive = true;
    };

    template <class C>
    static Bytes ToBytes(void (C::*m)(Args...)) {
        static_assert(sizeof(m) <= sizeof(Bytes), "member function pointer too large");
        Bytes b{};
        std::memcpy(b.data(), &m, sizeof(m));
        return b;
    }

    template <class C>
    static void CallMember(void* owner, const Bytes& method, const std::shared_ptr<std::function<void(Args...)>>&,
                           Args... args) {
        void (C::*m)(Args...);
        std::memcpy(&m, method.data(), sizeof(m));
        (static_cast<C*>(owner)->*m)(args...);
    }

    static void CallFunction(void*, const Bytes&, const std::shared_ptr<std::function<void(Args...)>>& fn,
                             Args... args) {
        (*fn)(args...);
    }

public:
    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        Handler h;
        h.owner = owner;
        h.method = ToBytes(method);
        h.thunk = &CallMember<C>;
        handlers_.push_back(std::move(h));
    }

    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        const Bytes b = ToBytes(method);
        for (auto& h : handlers_) {
            if (h.alive && h.owner == owner && h.thunk == &CallMember<C> && h.method == b) {
                Kill(h);
                break;  // one Add, one Remove
            }
        }
        Settle();
    }

    // A callback without an owner; `token` identifies it for Remove(token).
    void Add(std::function<void(Args...)> fn, const void* token = nullptr) {
        Handler h;
        h.fn = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        h.thunk = &CallFunction;
        h.token = token;
        handlers_.push_back(std::move(h));
    }

    void Remove(const void* token) {
        for (auto& h : handlers_)
            if (h.alive && h.token == token && token != nullptr) Kill(h);
        Settle();
    }

    // Removes every handler owned by `owner` (a component being destroyed).
    void RemoveOwner(const void* owner) {
        for (auto& h : handlers_)
            if (h.alive && h.owner == owner) Kill(h);
        Settle();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!handlers_[i].alive) continue;
            // Copy: a handler may add to the list and move the storage under us.
            Handler h = handlers_[i];
            h.thunk(h.owner, h.method, h.fn, args...);
        }
        if (--depth_ == 0 && dirty_) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    int Count() const {
        int n = 0;
        for (const auto& h : handlers_) n += h.alive ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& h : handlers_) Kill(h);
        Settle();
    }

private:
    void Kill(Handler& h) {
        h.alive = false;
        h.fn.reset();
        dirty_ = true;
    }
    void Settle() {
        if (depth_ == 0 && dirty_) Compact();
    }
    void Compact() {
        std::erase_if(handlers_, [](const Handler& h) { return !h.alive; });
        dirty_ = false;
    }

    std::vector<Handler> handlers_;
    int depth_ = 0;
    bool dirty_ = false;
};
