/*
 * Turns a QVariant tree into JSON text in two steps: toJson builds a document recursively, then
 * eventJson dumps it without whitespace. Failure is all or nothing: one value that cannot be
 * converted, at any depth, empties the whole result.
 */
#include "core/event_json.h"

#include "core/layer.h"

#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <nlohmann/json.hpp>

namespace nivola::core {

namespace {

using nlohmann::json;

std::optional<json> toJson(const QVariant& value)
{
    // Switches on the exact stored type and not on canConvert, because QVariant would willingly
    // turn a number into text or text into a number. An invalid QVariant lands in the default
    // case.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return json(value.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Integers keep their own branches since a double is exact only up to 2^53; signed and
        // unsigned stay apart so that values above the signed 64-bit maximum survive.
        return json(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return json(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The library would write NaN or infinity as null, so they are refused here.
        if (!std::isfinite(number))
            return std::nullopt;
        return json(number);
    }
    case QMetaType::QString:
        return json(value.toString().toStdString());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        json list = json::array();
        for (const QVariant& item : value.toList()) {
            auto converted = toJson(item);
            if (!converted)
                return std::nullopt;
            list.push_back(std::move(*converted));
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        json object = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            auto converted = toJson(it.value());
            if (!converted)
                return std::nullopt;
            object[it.key().toStdString()] = std::move(*converted);
        }
        return object;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> eventJson(const QVariant& value)
{
    const auto converted = toJson(value);
    if (!converted)
        return std::nullopt;
    return QByteArray::fromStdString(converted->dump());
}

} // namespace nivola::core
