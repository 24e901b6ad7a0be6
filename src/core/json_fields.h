#pragma once

#include "core/layer.h"

#include <nlohmann/json_fwd.hpp>
#include <tuple>

// JSON coding of the program's records: objects whose keys are the fields' names, written in
// the order the fields are listed. A record lists its fields once, in namespace nivola::core:
//
//   template <>
//   struct JsonRecord<Run> {
//       static constexpr auto fields = std::tuple{jsonField("session", &Run::session), ...};
//   };
//
// Writing leaves out an optional field without a value (never null). Reading takes a missing or
// null optional field as no value; a missing required field or a value of the wrong type throws
// nlohmann::json::exception. QString travels as UTF-8 text.
//
// This header only names the records and their documents, for headers that declare them without
// compiling JSON; a file that writes or reads a record includes core/json_record.h, which codes
// them.

namespace nivola::core {

// Objects keep their members in the order written: what the program writes.
using Json = nlohmann::ordered_json;
// Objects kept as search trees: what the program reads from outside, where an object may hold
// any number of members (Json finds a member by walking them all, so reading n of them takes
// n^2 steps). Parsed with platform/bounded_json.h.
using ParsedJson = nlohmann::json;

template <typename Record>
struct JsonRecord;

template <typename Record, typename Value>
struct JsonField {
    const char* name;
    Value Record::*member;
};

template <typename Record, typename Value>
constexpr JsonField<Record, Value> jsonField(const char* name, Value Record::*member)
{
    return {name, member};
}

template <typename Record>
concept JsonCoded = requires
{
    JsonRecord<Record>::fields;
};

} // namespace nivola::core
