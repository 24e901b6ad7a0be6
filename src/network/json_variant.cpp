/*
 * Turns a JSON tree into nested QVariants, choosing by the stored type and calling itself for
 * array items and object members, so it recurses as deep as the input nests.
 */
#include "network/json_variant.h"

#include "network/layer.h"

#include <QVariantList>
#include <QVariantMap>
#include <limits>

namespace nivola::network {

QVariant toVariant(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return qint64(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        const std::uint64_t number = value.get<std::uint64_t>();
        // Unsigned numbers that fit are handed on as qint64, so 5 has the same type whether it was
        // stored signed or unsigned; only 2^63 and above stay quint64.
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return quint64(number);
    }
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const Json& item : value)
            list.append(toVariant(item));
        return list;
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [key, item] : value.items())
            map.insert(QString::fromStdString(key), toVariant(item));
        return map;
    }
    default:
        return {};
    }
}

} // namespace nivola::network
