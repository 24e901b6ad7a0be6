/*
 * Turns saved stacks into JSON and back through a stored list, checking each stack as it is read.
 */
#include "desk/snowman_memory.h"

#include "core/json_record.h"
#include "desk/desk_log.h"
#include "desk/layer.h"

namespace nivola::desk {

namespace {

SavedStack readStack(const ParsedJson& json)
{
    SavedStack stack = json.get<SavedStack>();
    // A stack that parses but cannot stand throws the JSON library's own error type, like one that
    // fails to parse.
    if (const std::optional<QString> why = unsoundness(stack))
        throw ParsedJson::other_error::create(501, "the stack cannot stand: " + why->toStdString(), &json);
    return stack;
}

} // namespace

SnowmanMemory::SnowmanMemory(Defaults& defaults)
    : m_list(defaults, key, storedLimit, &lcDesk)
{
}

void SnowmanMemory::write(const std::vector<SavedStack>& stacks)
{
    m_list.write(stacks, [](const SavedStack& stack) { return Json(stack); });
}

std::vector<SavedStack> SnowmanMemory::read()
{
    // A stack weighs as many balls as it has radii, so the limit counts balls, not stacks.
    return m_list.read<SavedStack>(
        mostRestoredBalls, readStack, [](const SavedStack& stack) { return stack.radii.size(); });
}

void SnowmanMemory::forget()
{
    m_list.forget();
}

} // namespace nivola::desk
