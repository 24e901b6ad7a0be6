#pragma once

#include "trees/layer.h"
#include "trees/tree_cards.h"
#include "trees/tree_look.h"

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QLabel;

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::deskkit {
class CardGlyph;
class SendToFriendRow;
class ItemTile;
} // namespace nivola::deskkit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::trees {

// What a tree's dress-up card shows: a heading with close, the tree's size with its steps, the
// toppers and trims as tiles, and surprise me and chop. It dresses a working copy of the tree's
// look and hands every edit at once to its owner; it never closes itself.
class TreeCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 433;

    // `random` draws surprise me's dress; it and `clock` outlive the card.
    TreeCard(const TreeLook& look, const std::optional<QString>& line, TreeCards::Callbacks callbacks,
        RandomSource& random, Clock& clock, QWidget* parent = nullptr);

    const TreeLook& look() const { return m_look; }
    QString heading() const { return m_heading; }
    // The name shown for the size now.
    QString sizeName() const;

    // The parts a click acts on.
    const std::vector<ItemTile*>& topperTiles() const { return m_toppers; }
    const std::vector<ItemTile*>& trimTiles() const { return m_trims; }
    CardGlyph* minusButton() const { return m_minus; }
    CardGlyph* plusButton() const { return m_plus; }
    QAbstractButton* surpriseButton() const { return m_surprise; }
    QAbstractButton* chopButton() const { return m_chop; }
    // None when the card has nobody to send to.
    SendToFriendRow* sendRow() const { return m_sendRow; }
    CardGlyph* closeButton() const { return m_close; }

private:
    void step(int by);
    void pickTopper(TreeTopper topper);
    void pickTrim(TreeTrim trim);
    void surprise();
    void edited();
    void fillGrids();
    void showLook();

    TreeLook m_look;
    TreeCards::Callbacks m_callbacks;
    RandomSource& m_random;
    Clock& m_clock;
    QString m_heading;
    CardGlyph* m_close;
    CardGlyph* m_minus;
    CardGlyph* m_plus;
    QLabel* m_size;
    QGridLayout* m_topperGrid;
    QGridLayout* m_trimGrid;
    std::vector<ItemTile*> m_toppers;
    std::vector<ItemTile*> m_trims;
    QAbstractButton* m_surprise;
    QAbstractButton* m_chop;
    SendToFriendRow* m_sendRow = nullptr;
};

// The 34 × 34 point picture of `trim` on its tile, drawn once under the key "trim-" and the trim's
// name and shared by everything that shows it. GUI thread.
QImage trimIcon(TreeTrim trim);

} // namespace nivola::trees
