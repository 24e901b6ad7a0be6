#pragma once

#include "platform/layer.h"

#include <QByteArrayView>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// JSON from outside the program (the settings file, server replies, peer data) is parsed with
// its nesting bounded. The parser keeps a stack of its own, but copying, comparing, writing and
// converting a value recurse once per level: a value nested a hundred thousand deep would
// overflow the stack long after it was read.

namespace nivola::platform {

// Levels of arrays and objects one value may nest, the outermost counting as one.
inline constexpr int jsonDepthLimit = 64;

namespace bounded_json_detail {

// What a parse left out: values nested deeper than the limit.
struct TooDeep {
    bool any = false;
    bool outsideMembers = false; // somewhere not inside a member of an outermost object
    std::vector<std::string> members; // the outermost object's members they were in
};

template <typename Document>
Document parse(QByteArrayView text, TooDeep& tooDeep, bool allowExceptions)
{
    std::string member;
    bool outermostIsObject = false;
    const auto bound = [&](int depth, typename Document::parse_event_t event, Document& parsed) {
        using Event = typename Document::parse_event_t;
        if (depth == 0 && event == Event::object_start)
            outermostIsObject = true;
        if (depth == 1 && event == Event::key)
            member = parsed.template get<std::string>();
        if ((event != Event::object_start && event != Event::array_start) || depth < jsonDepthLimit)
            return true;
        // Left out, and with it everything inside it.
        tooDeep.any = true;
        if (!outermostIsObject)
            tooDeep.outsideMembers = true;
        else if (tooDeep.members.empty() || tooDeep.members.back() != member)
            tooDeep.members.push_back(member);
        return false;
    };
    return Document::parse(text.begin(), text.end(), bound, allowExceptions);
}

} // namespace bounded_json_detail

// `text` as one JSON document nesting at most jsonDepthLimit levels. Throws Document's
// parse_error when it is not JSON or nests deeper.
template <typename Document>
Document parseJson(QByteArrayView text)
{
    bounded_json_detail::TooDeep tooDeep;
    Document document = bounded_json_detail::parse<Document>(text, tooDeep, true);
    if (tooDeep.any) {
        throw Document::parse_error::create(
            101, 0, "nested deeper than " + std::to_string(jsonDepthLimit) + " levels", nullptr);
    }
    return document;
}

// The same, but a discarded document where parseJson throws.
template <typename Document>
Document parseJsonOrDiscarded(QByteArrayView text)
{
    bounded_json_detail::TooDeep tooDeep;
    Document document = bounded_json_detail::parse<Document>(text, tooDeep, false);
    if (tooDeep.any)
        return Document(Document::value_t::discarded);
    return document;
}

// `text` as a JSON object whose members each nest at most jsonDepthLimit levels counting from the
// object: a member whose value nests deeper is left out, and its key added to `leftOut`. A
// discarded document when the text is not a JSON object.
template <typename Document>
Document parseJsonObject(QByteArrayView text, std::vector<std::string>& leftOut)
{
    bounded_json_detail::TooDeep tooDeep;
    Document document = bounded_json_detail::parse<Document>(text, tooDeep, false);
    if (!document.is_object() || tooDeep.outsideMembers)
        return Document(Document::value_t::discarded);
    for (const std::string& member : tooDeep.members)
        document.erase(member);
    leftOut = std::move(tooDeep.members);
    return document;
}

} // namespace nivola::platform
