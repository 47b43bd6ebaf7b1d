// A small cache of the values used last: at most a given number of them,
// found by their keys, the one used longest ago let go first when another
// comes. The folders of the host and the directories of disc images are
// kept so, each cache by its own capacity.
#pragma once

#include "platform/internal.h"

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

template <typename Key, typename Value>
class lru_cache {
public:
    // Keeps at most `capacity` values, at least one.
    explicit lru_cache(std::size_t capacity) : most(capacity) {}

    // The value kept for the key, made the most recent; null when none is.
    Value* use(const Key& key) {
        auto found = index.find(key);
        if (found == index.end()) return nullptr;
        order.splice(order.begin(), order, found->second);
        return &found->second->second;
    }
    // The value kept for the key, leaving the order as it is.
    Value* peek(const Key& key) {
        auto found = index.find(key);
        return found != index.end() ? &found->second->second : nullptr;
    }
    // Keeps the value as the most recent in place of any kept for the key;
    // the least recent go where there are more than the capacity.
    Value& keep(const Key& key, Value value) {
        forget(key);
        order.emplace_front(key, std::move(value));
        index.emplace(key, order.begin());
        while (order.size() > most) {
            index.erase(order.back().first);
            order.pop_back();
        }
        return order.front().second;
    }
    void forget(const Key& key) {
        auto found = index.find(key);
        if (found == index.end()) return;
        order.erase(found->second);
        index.erase(found);
    }
    void clear() {
        order.clear();
        index.clear();
    }

private:
    using entries = std::list<std::pair<Key, Value>>;
    std::size_t most;
    entries order;  // the most recently used first
    std::unordered_map<Key, typename entries::iterator> index;
};
