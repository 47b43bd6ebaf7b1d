/*
 * Checks the doubly linked lists of node and snode elements and the conversion between C strings
 * and Pascal strings, whose first byte is the length. An element is made, filled and handed to
 * Insert, which appends it and sets the caller's pointer to null; DestroyList then ends the list
 * and leaves the head null. The string tests fill their buffers with a known byte or zeros first,
 * so the bytes a store did not touch can be told apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/linklist.h"
#include "core/pasfunc.h"

namespace {

// The caller holds the new element until Insert takes it over. The name is copied without a length
// check, so it must fit formatname.
node* Named(const char* name) {
    node* element = NewNode();
    std::strcpy(element->formatname, name);
    return element;
}

TEST(LinkList, InsertLinksBothWaysAndTakesTheElement) {
    node* head;
    CreateList(&head);
    EXPECT_EQ(head, nullptr);
    // A second pointer is kept because Insert sets item to null, and the links are checked
    // afterwards.
    node* first = Named("one");
    node* item = first;
    Insert(&head, &item);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(head, first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->prev, nullptr);
    node* second = Named("two");
    item = second;
    Insert(&head, &item);
    EXPECT_EQ(head->next, second);
    EXPECT_EQ(second->prev, head);
    EXPECT_EQ(second->next, nullptr);
    // Starts at -1 so that a ListCount that wrote nothing would be noticed.
    int64_t count = -1;
    ListCount(&head, &count);
    EXPECT_EQ(count, 2);
    DestroyList(&head);
    EXPECT_EQ(head, nullptr);
    ListCount(&head, &count);
    EXPECT_EQ(count, 0);
    // Destroying a list that is already empty must be harmless.
    DestroyList(&head);
    EXPECT_EQ(head, nullptr);
}

TEST(LinkList, CopyNodeAppendsACopyAndPointsAtIt) {
    node* head;
    CreateList(&head);
    for (const char* name : {"one", "two", "three"}) {
        node* item = Named(name);
        item->format = 2;
        item->descpos = 14;
        Insert(&head, &item);
    }
    node* item = head;
    // item is both input and output: it names the element to copy and comes back pointing at the
    // copy at the end of the list.
    CopyNode(&head, &item);
    int64_t count = 0;
    ListCount(&head, &count);
    EXPECT_EQ(count, 4);
    EXPECT_NE(item, head);
    EXPECT_EQ(item->next, nullptr);
    EXPECT_EQ(item->prev->next, item);
    // Compares nodedatasize bytes, which must leave out the links: the copy's next is null, while
    // the head's points at the second element.
    EXPECT_EQ(std::memcmp(item, head, nodedatasize), 0);
    EXPECT_STREQ(head->formatname, "one");
    EXPECT_EQ(head->next->formatname, std::string("two"));
    DestroyList(&head);
}

TEST(LinkList, SnodeListKeepsOrder) {
    snode* head;
    CreateList(&head);
    for (const char* path : {"E:\\A\\", "E:\\A\\X\\", "E:\\B\\"}) {
        snode* item = NewSnode();
        std::strcpy(item->path, path);
        Insert(&head, &item);
        EXPECT_EQ(item, nullptr);
    }
    EXPECT_STREQ(head->path, "E:\\A\\");
    EXPECT_STREQ(head->next->path, "E:\\A\\X\\");
    EXPECT_STREQ(head->next->next->path, "E:\\B\\");
    EXPECT_EQ(head->next->next->next, nullptr);
    DestroyList(&head);
    EXPECT_EQ(head, nullptr);
}

// 255 is the longest text one length byte can describe. The 257 bytes of back leave room for it
// and the terminator.
TEST(PascalStrings, RoundTripEveryLength) {
    for (int length = 0; length <= 255; ++length) {
        std::string text(length, 'x');
        for (int i = 0; i < length; ++i) text[i] = static_cast<char>('A' + i % 26);
        unsigned char field[256];
        std::memset(field, 0xEE, sizeof field);
        cstringtop(field, text.c_str());
        EXPECT_EQ(field[0], length);
        char back[257];
        pstringtoc(back, field);
        EXPECT_EQ(back, text) << length;
    }
}

TEST(PascalStrings, StoreTouchesOnlyTheStoredBytes) {
    unsigned char field[41];
    std::memset(field, 0xEE, sizeof field);
    cstringtop(field, "");
    EXPECT_EQ(field[0], 0);
    // An empty text writes the length byte and nothing else, so the 0xEE behind it survives.
    EXPECT_EQ(field[1], 0xEE);
    std::string forty(40, 'Q');
    cstringtop(field, forty.c_str());
    EXPECT_EQ(field[0], 40);
    EXPECT_EQ(field[40], 'Q');
    char back[41];
    pstringtoc(back, field);
    EXPECT_EQ(back[40], '\0');
}

// A field read from a damaged file is taken no further than its capacity.
TEST(PascalStrings, TextOfAFieldNeverPassesItsCapacity) {
    unsigned char field[9] = {};
    cstringtop(field, "GAMES");
    EXPECT_EQ(pstringtext(field), "GAMES");
    // A length of 200 in a field of nine bytes is held to 8: GAMES and the three zero bytes after
    // it. The expected string needs its explicit length, as it would otherwise end at the first
    // zero.
    field[0] = 200;
    EXPECT_EQ(pstringtext(field), std::string("GAMES\0\0\0", 8));
    field[0] = 0;
    EXPECT_EQ(pstringtext(field), "");
}

TEST(PascalStrings, LongerTextIsCutToTheFieldCapacity) {
    unsigned char field[9];
    std::memset(field, 0, sizeof field);
    unsigned char guard = 0x55;
    // No size is passed; the capacity comes from the array, nine bytes less the length byte. Of
    // the twelve letters the first eight are kept, so the last one stored is H.
    cstringtop(field, "ABCDEFGHIJKL");
    EXPECT_EQ(field[0], 8);
    EXPECT_EQ(field[8], 'H');
    EXPECT_EQ(guard, 0x55);
}

}  // namespace
