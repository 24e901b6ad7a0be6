/*
 * Passes saved trees to and from a size-limited stored list as JSON.
 */
#include "trees/tree_memory.h"

#include "core/json_record.h"
#include "trees/layer.h"
#include "trees/trees_log.h"

namespace nivola::trees {

namespace {

SavedTree readTree(const ParsedJson& json)
{
    SavedTree tree = json.get<SavedTree>();
    // Reading a look keeps its level as stored, so it is clamped here: 9 becomes 5.
    tree.look.level = TreeShape(tree.look.level).level;
    return tree;
}

} // namespace

TreeMemory::TreeMemory(Defaults& defaults)
    : m_list(defaults, key, storedLimit, &lcTrees)
{
}

void TreeMemory::write(const std::vector<SavedTree>& trees)
{
    m_list.write(trees, [](const SavedTree& tree) { return Json(tree); });
}

std::vector<SavedTree> TreeMemory::read()
{
    // Each tree counts as one, making mostRestored a number of trees.
    return m_list.read<SavedTree>(mostRestored, readTree, [](const SavedTree&) { return std::size_t(1); });
}

} // namespace nivola::trees
