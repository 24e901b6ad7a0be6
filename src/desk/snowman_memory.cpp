#include "desk/snowman_memory.h"

#include "desk/desk_log.h"
#include "platform/bounded_json.h"
#include "platform/defaults.h"

#include <string>

namespace nivola {

namespace {

std::optional<QByteArray> encoded(const std::vector<SavedStack>& stacks)
{
    try {
        const std::string text = Json(stacks).dump();
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const Json::exception& error) {
        qCWarning(lcDesk) << "The standing snowmen cannot be saved:" << error.what();
        return std::nullopt;
    }
}

} // namespace

SnowmanMemory::SnowmanMemory(Defaults& defaults)
    : m_defaults(defaults)
{
}

void SnowmanMemory::write(const std::vector<SavedStack>& stacks)
{
    std::optional<QByteArray> bytes = encoded(stacks);
    if (!bytes || bytes == m_written)
        return;
    if (bytes->size() > storedLimit) {
        qCWarning(lcDesk) << "The standing snowmen are not saved:" << bytes->size() << "bytes of them are too many";
        return;
    }
    m_defaults.setData(key, *bytes);
    m_written = std::move(bytes);
}

std::vector<SavedStack> SnowmanMemory::read() const
{
    const std::optional<QByteArray> stored = m_defaults.data(key);
    if (!stored)
        return {};
    if (stored->size() > storedLimit) {
        qCWarning(lcDesk) << "The saved standing snowmen are left out:" << stored->size() << "bytes are too many";
        return {};
    }
    std::vector<SavedStack> stacks;
    try {
        const ParsedJson list = parseJson<ParsedJson>(*stored);
        if (!list.is_array()) {
            qCWarning(lcDesk) << "The saved standing snowmen are left out: they are not a list";
            return {};
        }
        stacks = list.get<std::vector<SavedStack>>();
    } catch (const ParsedJson::exception& error) {
        qCWarning(lcDesk) << "The saved standing snowmen are left out:" << error.what();
        return {};
    }
    std::erase_if(stacks, [](const SavedStack& stack) {
        const std::optional<QString> why = unsoundness(stack);
        if (why)
            qCWarning(lcDesk).noquote() << "A saved snowman is left out:" << *why;
        return why.has_value();
    });
    return stacks;
}

void SnowmanMemory::forget()
{
    m_written.reset();
    m_defaults.remove(key);
}

} // namespace nivola
