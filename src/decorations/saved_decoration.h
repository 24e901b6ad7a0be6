#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace nivola {

class Defaults;

// One placed decoration as it is stored: its kind, where it belongs, the shape of a string of
// lights, its size factor and its angle in degrees. Values that say nothing (a rise or shift of
// 0, a size of 1, an angle of 0, no screen) are left out.
struct SavedDecoration {
    QString kind; // the kind's name, read as any text: one the program does not know is skipped
    double x = 0;
    double y = 0;
    std::optional<double> length; // without it the lights take their default shape
    std::optional<double> dip; // 18 when missing
    std::optional<double> rise;
    std::optional<double> shift;
    std::optional<double> size;
    std::optional<double> angle; // degrees
    std::optional<QString> screen;
    std::optional<double> dx;
    std::optional<double> dy;
    bool operator==(const SavedDecoration&) const = default;
};

// The placed decorations under the defaults key "decorations": a JSON array of objects, back to
// front, kept as data.
class DecorationStore {
public:
    static constexpr char key[] = "decorations";
    // More stored bytes than this are not read: thirty decorations take a few kilobytes.
    static constexpr qsizetype storedLimit = 1 << 20;

    // The list, or none when it is not a JSON array of records: "kind", "x" and "y" required,
    // every other key optional, keys it does not know ignored, any value of the wrong type
    // spoiling the whole list.
    static std::optional<std::vector<SavedDecoration>> decode(QByteArrayView data);
    static QByteArray encode(const std::vector<SavedDecoration>& list);

    explicit DecorationStore(Defaults& defaults);

    // The stored list; empty when there is none or it cannot be read, which is left as it is.
    std::vector<SavedDecoration> read() const;
    // How many records are stored, kinds the program does not know included; 0 when unreadable.
    int count() const;
    // Replaces the stored list; an empty list is stored as an empty array.
    void write(const std::vector<SavedDecoration>& list);

private:
    std::optional<std::vector<SavedDecoration>> stored() const;

    Defaults& m_defaults;
};

} // namespace nivola
