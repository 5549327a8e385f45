/*
 * Keeps named QVariant values in a sorted map and leaves out any value equal to the default it was
 * written with. It turns the whole map into bytes behind a magic number, using a fixed QDataStream
 * version, so that setContents can recognise and reload what contents wrote.
 */
#include "common/PropertyBag.h"

#include <QDataStream>
#include <QIODevice>

namespace common {

namespace {
// Written first, so setContents turns down bytes that begin with anything else.
constexpr quint32 kMagic = 0x5a504231; // "ZPB1"
}

void PropertyBag::writeProperty(const QString& name, const QVariant& value,
                                const QVariant& defaultValue) {
    // A value equal to its default is not stored:
    // reading it back with the same default gives the same answer.
    if (defaultValue.isValid() && value == defaultValue) {
        m_values.remove(name);
        return;
    }
    m_values.insert(name, value);
}

QVariant PropertyBag::readProperty(const QString& name, const QVariant& defaultValue) const {
    return m_values.value(name, defaultValue);
}

QByteArray PropertyBag::contents() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Must match the version setContents reads with, or the map would not read back.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << m_values;
    return bytes;
}

bool PropertyBag::setContents(const QByteArray& bytes) {
    // Cleared first, so each failed return below leaves an empty bag.
    m_values.clear();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    in >> magic;
    if (magic != kMagic) {
        return false;
    }
    QMap<QString, QVariant> values;
    in >> values;
    if (in.status() != QDataStream::Ok) {
        return false;
    }
    m_values = std::move(values);
    return true;
}

} // namespace common
