#include "platform/lrucache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keys a cache of three holds after the steps, told by peeking at
// each of the keys 1 to 5 ("3=c;" for key 3 holding "c").
std::string Kept(lru_cache<int, std::string>& cache) {
    std::string kept;
    for (int key = 1; key <= 5; ++key)
        if (const std::string* value = cache.peek(key)) kept += std::to_string(key) + "=" + *value + ";";
    return kept;
}

// Each step: 'k' keeps `key` (its value the step's letter), 'u' uses it,
// 'p' peeks at it, 'f' forgets it.
struct Step {
    char what;
    int key;
    char letter = 'x';
};

TEST(LruCache, LetsGoOfTheValueUsedLongestAgo) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"fills up", {{'k', 1, 'a'}, {'k', 2, 'b'}, {'k', 3, 'c'}}, "1=a;2=b;3=c;"},
        {"the oldest goes", {{'k', 1, 'a'}, {'k', 2, 'b'}, {'k', 3, 'c'}, {'k', 4, 'd'}}, "2=b;3=c;4=d;"},
        {"a use makes it recent",
         {{'k', 1, 'a'}, {'k', 2, 'b'}, {'k', 3, 'c'}, {'u', 1}, {'k', 4, 'd'}},
         "1=a;3=c;4=d;"},
        {"a peek does not", {{'k', 1, 'a'}, {'k', 2, 'b'}, {'k', 3, 'c'}, {'p', 1}, {'k', 4, 'd'}}, "2=b;3=c;4=d;"},
        {"keeping again replaces and makes recent",
         {{'k', 1, 'a'}, {'k', 2, 'b'}, {'k', 3, 'c'}, {'k', 1, 'z'}, {'k', 4, 'd'}},
         "1=z;3=c;4=d;"},
        {"a forgotten one makes room",
         {{'k', 1, 'a'}, {'k', 2, 'b'}, {'k', 3, 'c'}, {'f', 2}, {'k', 4, 'd'}},
         "1=a;3=c;4=d;"},
    };
    for (const Case& c : cases) {
        lru_cache<int, std::string> cache(3);
        for (const Step& step : c.steps) {
            if (step.what == 'k') cache.keep(step.key, std::string(1, step.letter));
            if (step.what == 'u') {
                EXPECT_NE(cache.use(step.key), nullptr) << c.name;
            }
            if (step.what == 'p') {
                EXPECT_NE(cache.peek(step.key), nullptr) << c.name;
            }
            if (step.what == 'f') cache.forget(step.key);
        }
        EXPECT_EQ(Kept(cache), c.kept) << c.name;
    }
}

TEST(LruCache, WhatIsNotKeptIsNotFound) {
    lru_cache<int, std::string> cache(2);
    EXPECT_EQ(cache.use(1), nullptr);
    EXPECT_EQ(cache.keep(1, "a"), "a");
    *cache.use(1) = "b";
    EXPECT_EQ(*cache.peek(1), "b");
    cache.clear();
    EXPECT_EQ(cache.peek(1), nullptr);
    EXPECT_EQ(cache.use(1), nullptr);
}

}  // namespace
