#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace common {

// Named values that can be turned into one byte array and back. Values are
// stored with QDataStream, so any type it can stream (numbers, strings,
// images, byte arrays) round-trips exactly.
class PropertyBag {
public:
    void writeProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue = {});
    // The stored value, or the default when the bag has no such name.
    QVariant readProperty(const QString& name, const QVariant& defaultValue = {}) const;
    bool contains(const QString& name) const { return m_values.contains(name); }

    QByteArray contents() const;
    // Replaces the bag's contents; false (and an empty bag) for bytes that are
    // not a bag's contents.
    bool setContents(const QByteArray& bytes);

private:
    QMap<QString, QVariant> m_values;
};

} // namespace common
