/*
 * Creates, extends, copies and frees two kinds of linked list, node linked both ways and snode
 * forwards only. Insert hands the element over to the list and clears the caller's pointer, and
 * DestroyList leaves a null head, ready for new elements.
 */
#include "core/linklist.h"

#include <new>

#include "platform/terminal/terminalexit.h"

namespace {

template <typename T>
T* NewElement() {
    T* element = new (std::nothrow) T{};
    if (element == nullptr) {
        terminal_exit(1, "\nOut of memory: a list element could not be allocated\n");
    }
    return element;
}

// The head must not be null, so Insert handles the empty list first.
template <typename T>
T* LastElement(T* head) {
    while (head->next != nullptr) head = head->next;
    return head;
}

template <typename T>
void DestroyElements(T** head) {
    while (*head != nullptr) {
        // The link is read before the delete, as it is gone afterwards.
        T* element = *head;
        *head = element->next;
        delete element;
    }
}

}  // namespace

node* NewNode() { return NewElement<node>(); }
snode* NewSnode() { return NewElement<snode>(); }

// Frees nothing, so it suits only a head that owns no elements.
void CreateList(node** head) { *head = nullptr; }
void CreateList(snode** head) { *head = nullptr; }
void DestroyList(node** head) { DestroyElements(head); }
void DestroyList(snode** head) { DestroyElements(head); }

void Insert(node** head, node** item) {
    node* element = *item;
    element->next = nullptr;
    element->prev = nullptr;
    if (*head == nullptr) {
        *head = element;
    } else {
        node* last = LastElement(*head);
        last->next = element;
        element->prev = last;
    }
    *item = nullptr;
}

void Insert(snode** head, snode** item) {
    snode* element = *item;
    element->next = nullptr;
    if (*head == nullptr)
        *head = element;
    else
        LastElement(*head)->next = element;
    *item = nullptr;
}

void ListCount(node** head, int64_t* count) {
    *count = 0;
    for (node* element = *head; element != nullptr; element = element->next) ++*count;
}

void CopyNode(node** head, node** item) {
    node* copy = NewNode();
    // Copies the data part alone, so the copy does not take over the source's links.
    static_cast<nodedata&>(*copy) = **item;
    Insert(head, &copy);
    *item = LastElement(*head);
}
