#pragma once

#include "snowman/sent_snowman.h"
#include "trees/tree_look.h"
#include "visitors/layer.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace nivola::visitors {

// What one train carries between two computers, and a thing a friend sent waiting for the train
// to bring it. Plain values, compared field by field; their JSON is the friends' side's.

// A Christmas tree as it travels: its look and the seed that draws the same tree again.
struct SentTree {
    TreeLook look;
    quint64 seed = 0;
    bool operator==(const SentTree&) const = default;
};

struct Cargo {
    std::optional<QString> note; // an empty note still counts as one
    std::optional<SentTree> tree;
    std::optional<SentSnowman> snowman;
    bool operator==(const Cargo&) const = default;

    bool isEmpty() const { return !note && !tree && !snowman; }
    // Something the train's elf carries off and puts down.
    bool holdsThing() const { return tree || snowman; }
};

struct Delivery {
    qint64 id = 0; // the server's number for it
    QString from; // the sender's name
    Cargo cargo;
    bool operator==(const Delivery&) const = default;
};

} // namespace nivola::visitors
