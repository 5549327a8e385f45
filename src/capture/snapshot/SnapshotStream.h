#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstring>
#include <utility>

namespace capture::snapshot {

// Little-endian numbers, LEB128 varints and raw bytes appended to a byte
// array: the building blocks of a snapshot's encoding.
class SnapshotWriter {
public:
    void u8(quint8 value) { m_bytes.append(static_cast<char>(value)); }
    void u32(quint32 value) { fixed(qToLittleEndian(value)); }
    void u64(quint64 value) { fixed(qToLittleEndian(value)); }
    void f64(double value) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u64(bits);
    }
    void varint(quint32 value) {
        while (value >= 0x80) {
            u8(static_cast<quint8>(value | 0x80));
            value >>= 7;
        }
        u8(static_cast<quint8>(value));
    }
    void bytes(const uchar* data, qsizetype size) {
        m_bytes.append(reinterpret_cast<const char*>(data), size);
    }
    void reserve(qsizetype size) { m_bytes.reserve(size); }
    void truncate(qsizetype size) { m_bytes.truncate(size); }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray& buffer() { return m_bytes; }
    QByteArray take() { return std::exchange(m_bytes, {}); }

private:
    template <typename T> void fixed(T value) {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    QByteArray m_bytes;
};

// Reads what SnapshotWriter wrote. Reading past the end sets a sticky
// failure and yields zeros, so a caller checks ok() once after a group of
// reads instead of after each one.
class SnapshotReader {
public:
    explicit SnapshotReader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())),
          m_size(static_cast<size_t>(bytes.size())) {}

    bool ok() const { return m_ok; }
    quint8 u8() { return take(1) ? m_data[m_pos - 1] : 0; }
    quint32 u32() { return fixed<quint32>(); }
    quint64 u64() { return fixed<quint64>(); }
    double f64() {
        const quint64 bits = u64();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    quint32 varint() {
        quint32 value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const quint8 byte = u8();
            value |= static_cast<quint32>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) {
                return value;
            }
        }
        m_ok = false;
        return 0;
    }
    // Copies the next `size` bytes to `target`; false when there are fewer.
    bool copyTo(uchar* target, qsizetype size) {
        if (size < 0 || !take(static_cast<size_t>(size))) {
            return false;
        }
        std::memcpy(target, m_data + m_pos - static_cast<size_t>(size), static_cast<size_t>(size));
        return true;
    }
    // Everything not read yet.
    std::pair<const uchar*, size_t> rest() const { return {m_data + m_pos, m_size - m_pos}; }

private:
    bool take(size_t count) {
        if (!m_ok || count > m_size - m_pos) {
            m_ok = false;
            return false;
        }
        m_pos += count;
        return true;
    }
    template <typename T> T fixed() {
        if (!take(sizeof(T))) {
            return 0;
        }
        T value;
        std::memcpy(&value, m_data + m_pos - sizeof(T), sizeof(T));
        return qFromLittleEndian(value);
    }

    const uchar* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace capture::snapshot
