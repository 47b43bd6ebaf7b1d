// The two record lists of the program: the CD format definitions (node,
// doubly linked) and the directories of a recursive search (snode, forward
// links). A list is its head pointer; the list owns its elements.
#pragma once

#include <cstdint>

#include "core/records.h"

void CreateList(node** head);
void CreateList(snode** head);
void DestroyList(node** head);
void DestroyList(snode** head);
// Appends *item at the end and takes it over: *item becomes null.
void Insert(node** head, node** item);
void Insert(snode** head, snode** item);
// Counts of definitions are 64-bit, as every count of records read from a
// file: CDDEFS.CFG may hold more than a 16-bit count can number.
void ListCount(node** head, int64_t* count);
// Appends a copy of *item at the end and points *item at the copy.
void CopyNode(node** head, node** item);

// New, zeroed list elements; a failed allocation ends the program with a
// message, since nothing sensible can go on without them.
node* NewNode();
snode* NewSnode();
