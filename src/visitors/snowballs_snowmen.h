/*
 * Lets visitors ask about and act on the desk's snowmen through the `DeskSnowmen` interface,
 * without knowing the snow world itself. The class holds just a reference, so it is cheap to make
 * and adds no state of its own.
 */
#pragma once

#include "visitors/desk_snowmen.h"
#include "visitors/layer.h"

namespace nivola::desk {
// Declared only, which is enough for a reference; the source file includes the full type, and
// users of this header needn't.
class Snowballs;
} // namespace nivola::desk

namespace nivola::visitors {

// The desk snow world's balls and snowmen as the visitors see them. GUI thread only.
class SnowballsSnowmen final : public DeskSnowmen {
public:
    // `snowballs` outlives this.
    explicit SnowballsSnowmen(Snowballs& snowballs)
        : m_snowballs(snowballs)
    {
    }

    std::vector<Stack> stacks() const override;
    std::optional<int> dragged() const override;
    int ballCount() const override;
    bool hasRoom(std::size_t balls) const override;
    void melt(int ballId) override;
    std::optional<SentSnowman> travelling(int bottomId) const override;
    bool arrive(const SentSnowman& snowman, double x, const QRectF& screen) override;
    void setPicker(std::function<bool(int bottomId)> picker) override;
    std::vector<Ball> riders() const override;
    void board(int bottomId, std::optional<Vec2d> carryPoint) override;
    void load(const SentSnowman& snowman, Vec2d carryPoint) override;
    void ride(Vec2d carryPoint) override;
    void dropRiders() override;
    void raise(int bottomId) override;

private:
    Snowballs& m_snowballs;
};

} // namespace nivola::visitors
