#include "trees/tree_memory.h"

#include "platform/bounded_json.h"
#include "platform/defaults.h"
#include "trees/trees_log.h"

#include <string>

namespace nivola {

TreeMemory::TreeMemory(Defaults& defaults)
    : m_defaults(defaults)
{
}

void TreeMemory::write(const std::vector<SavedTree>& trees)
{
    QByteArray bytes;
    try {
        const std::string text = Json(trees).dump();
        bytes = QByteArray(text.data(), qsizetype(text.size()));
    } catch (const Json::exception& error) {
        qCWarning(lcTrees) << "The standing trees cannot be saved:" << error.what();
        return;
    }
    if (bytes == m_written)
        return;
    if (bytes.size() > storedLimit) {
        qCWarning(lcTrees) << "The standing trees are not saved:" << bytes.size() << "bytes of them are too many";
        return;
    }
    m_defaults.setData(key, bytes);
    m_written = std::move(bytes);
}

std::vector<SavedTree> TreeMemory::read() const
{
    const std::optional<QByteArray> stored = m_defaults.data(key);
    if (!stored)
        return {};
    if (stored->size() > storedLimit) {
        qCWarning(lcTrees) << "The saved trees are left out:" << stored->size() << "bytes are too many";
        return {};
    }
    std::vector<SavedTree> trees;
    try {
        const ParsedJson list = parseJson<ParsedJson>(*stored);
        if (!list.is_array()) {
            qCWarning(lcTrees) << "The saved trees are left out: they are not a list";
            return {};
        }
        trees = list.get<std::vector<SavedTree>>();
    } catch (const ParsedJson::exception& error) {
        qCWarning(lcTrees) << "The saved trees are left out:" << error.what();
        return {};
    }
    for (SavedTree& tree : trees)
        tree.look.level = TreeShape(tree.look.level).level;
    return trees;
}

} // namespace nivola
