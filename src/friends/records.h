#pragma once

#include "core/json_record.h"
#include "friends/layer.h"
#include "snowman/sent_snowman.h"
#include "visitors/train/train_cargo.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace nivola::friends {

// The people and computers the user deals with and the open business with the server. What a
// train carries (`Cargo`, `SentTree`, `SentSnowman`, `Delivery`) is the train's own record; this
// layer gives all of them their JSON.

struct FriendMac {
    QString id;
    QString name;
    bool online = false;
    bool operator==(const FriendMac&) const = default;
};

// A friend, or any place a train can be sent to.
struct Friend {
    QString id;
    QString name;
    bool online = false;
    // Absent: one single destination. Empty: a friend with no computer to send to.
    std::optional<std::vector<FriendMac>> macs;
    bool operator==(const Friend&) const = default;
};

// One of the user's own computers.
struct KeyMac {
    QString id;
    QString name;
    bool online = false;
    bool isThis = false; // the computer the program runs on
    bool operator==(const KeyMac&) const = default;
};

struct FriendRequest {
    qint64 id = 0;
    QString from;
    bool operator==(const FriendRequest&) const = default;
};

// An invitation sent by e-mail that nobody has taken up.
struct Invited {
    qint64 id = 0;
    QString email;
    QString sent; // the server's own date text, shown as it is
    bool operator==(const Invited&) const = default;
};

// The reply of a sync.
struct Overview {
    std::optional<QString> name;
    std::vector<Friend> friends;
    std::optional<std::vector<KeyMac>> macs;
    std::optional<std::vector<Invited>> invited;
    std::vector<FriendRequest> requests;
    qint64 invitesLeft = 0;
    std::vector<Delivery> deliveries;
};

// Bounds on what comes from the server or a peer.
struct Received {
    static constexpr qsizetype longestName = 30; // graphemes
    static constexpr qsizetype longestNote = 300; // graphemes
    static constexpr qsizetype longestText = 254; // graphemes of an address or a date
    static constexpr std::size_t mostFriends = 1000;
    static constexpr std::size_t mostDeliveries = 200;
    static constexpr std::size_t mostEntries = 1000; // of each other list
    static constexpr std::size_t mostMacs = 100; // of one friend
    static constexpr std::size_t mostBalls = 50;
    static constexpr double smallestRadius = 1;
    static constexpr double largestRadius = 64;
};

// `text` without control characters (line breaks too, unless `keepLineBreaks`), cut to `count`
// graphemes.
QString plainText(const QString& text, qsizetype count, bool keepLineBreaks = false);

// What arrived made safe to keep and show: names and notes cleaned and cut, a snowman whose balls
// are out of bounds dropped, ball lists of the wrong length dropped, a tree's level clamped, lists
// cut to their bounds. Each drop is logged.
Overview received(Overview overview);
Delivery received(Delivery delivery);

// A record read strictly: every required key present, every value of its own JSON type (an integer
// is no double, no flag is a number), every number finite, and only then decoded. Throws
// nlohmann::json::exception.
template <typename Record>
struct Strict {
    Record value;
};

// The stored train queue: a JSON list of deliveries, oldest first.
QByteArray queueData(const std::vector<Delivery>& queue); // throws nlohmann::json::exception
std::optional<std::vector<Delivery>> readQueue(const QByteArray& data);

namespace strict_detail {

template <typename T>
struct IsVector : std::false_type {
};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {
};

template <typename Document>
[[noreturn]] void wrongType(const Document& json, const char* what)
{
    throw Document::type_error::create(302, std::string("expected ") + what, &json);
}

template <typename Value, typename Document>
void check(const Document& json);

// Checks each field of record `Value` that `json` holds; a missing field is an error unless it is
// optional.
template <typename Value, typename Document>
void checkFields(const Document& json)
{
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    using Member = std::remove_cvref_t<decltype(std::declval<Value>().*(field.member))>;
                    const auto it = json.find(field.name);
                    if (it == json.end()) {
                        if constexpr (!IsOptional<Member>::value)
                            throw Document::out_of_range::create(
                                403, std::string("key '") + field.name + "' not found", &json);
                    } else {
                        check<Member>(*it);
                    }
                }(),
                ...);
        },
        JsonRecord<Value>::fields);
}

template <typename Value, typename Document>
void check(const Document& json)
{
    if constexpr (IsOptional<Value>::value) {
        if (!json.is_null())
            check<typename Value::value_type>(json);
    } else if constexpr (std::is_same_v<Value, bool>) {
        if (!json.is_boolean())
            wrongType(json, "a flag");
    } else if constexpr (std::is_integral_v<Value> && std::is_unsigned_v<Value>) {
        if (!json.is_number_unsigned())
            wrongType(json, "an integer of 0 or more");
    } else if constexpr (std::is_integral_v<Value>) {
        if (!json.is_number_integer())
            wrongType(json, "an integer");
        if (json.is_number_unsigned()
            && json.template get<std::uint64_t>() > std::uint64_t(std::numeric_limits<Value>::max()))
            wrongType(json, "an integer within 64 bits");
    } else if constexpr (std::is_floating_point_v<Value>) {
        if (!json.is_number() || !std::isfinite(json.template get<double>()))
            wrongType(json, "a finite number");
    } else if constexpr (std::is_same_v<Value, QString>) {
        if (!json.is_string())
            wrongType(json, "a text");
    } else if constexpr (IsVector<Value>::value) {
        if (!json.is_array())
            wrongType(json, "a list");
        for (const auto& item : json)
            check<typename Value::value_type>(item);
    } else if constexpr (JsonCoded<Value>) {
        if (!json.is_object())
            wrongType(json, "an object");
        checkFields<Value>(json);
    }
    // Looks are read leniently by their own readers.
}

} // namespace strict_detail

} // namespace nivola::friends

namespace nivola::core {

template <>
struct JsonRecord<snowman::SentSnowman> {
    static constexpr auto fields
        = std::tuple{jsonField("radii", &snowman::SentSnowman::radii), jsonField("seeds", &snowman::SentSnowman::seeds),
            jsonField("angles", &snowman::SentSnowman::angles), jsonField("look", &snowman::SentSnowman::look)};
};

template <>
struct JsonRecord<visitors::SentTree> {
    static constexpr auto fields
        = std::tuple{jsonField("look", &visitors::SentTree::look), jsonField("seed", &visitors::SentTree::seed)};
};

template <>
struct JsonRecord<visitors::Cargo> {
    static constexpr auto fields = std::tuple{jsonField("note", &visitors::Cargo::note),
        jsonField("tree", &visitors::Cargo::tree), jsonField("snowman", &visitors::Cargo::snowman)};
};

template <>
struct JsonRecord<visitors::Delivery> {
    static constexpr auto fields = std::tuple{jsonField("id", &visitors::Delivery::id),
        jsonField("from", &visitors::Delivery::from), jsonField("cargo", &visitors::Delivery::cargo)};
};

template <>
struct JsonRecord<friends::FriendMac> {
    static constexpr auto fields = std::tuple{jsonField("id", &friends::FriendMac::id),
        jsonField("name", &friends::FriendMac::name), jsonField("online", &friends::FriendMac::online)};
};

template <>
struct JsonRecord<friends::Friend> {
    static constexpr auto fields
        = std::tuple{jsonField("id", &friends::Friend::id), jsonField("name", &friends::Friend::name),
            jsonField("online", &friends::Friend::online), jsonField("macs", &friends::Friend::macs)};
};

template <>
struct JsonRecord<friends::KeyMac> {
    static constexpr auto fields
        = std::tuple{jsonField("id", &friends::KeyMac::id), jsonField("name", &friends::KeyMac::name),
            jsonField("online", &friends::KeyMac::online), jsonField("this", &friends::KeyMac::isThis)};
};

template <>
struct JsonRecord<friends::FriendRequest> {
    static constexpr auto fields
        = std::tuple{jsonField("id", &friends::FriendRequest::id), jsonField("from", &friends::FriendRequest::from)};
};

template <>
struct JsonRecord<friends::Invited> {
    static constexpr auto fields = std::tuple{jsonField("id", &friends::Invited::id),
        jsonField("email", &friends::Invited::email), jsonField("sent", &friends::Invited::sent)};
};

template <>
struct JsonRecord<friends::Overview> {
    static constexpr auto fields = std::tuple{jsonField("name", &friends::Overview::name),
        jsonField("friends", &friends::Overview::friends), jsonField("macs", &friends::Overview::macs),
        jsonField("invited", &friends::Overview::invited), jsonField("requests", &friends::Overview::requests),
        jsonField("invitesLeft", &friends::Overview::invitesLeft),
        jsonField("deliveries", &friends::Overview::deliveries)};
};

} // namespace nivola::core

NLOHMANN_JSON_NAMESPACE_BEGIN

template <typename Record>
struct adl_serializer<nivola::friends::Strict<Record>> {
    template <typename Document>
    static void from_json(const Document& document, nivola::friends::Strict<Record>& strict)
    {
        nivola::friends::strict_detail::check<Record>(document);
        strict.value = document.template get<Record>();
    }
};

NLOHMANN_JSON_NAMESPACE_END
