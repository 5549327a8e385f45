#pragma once

#include <QByteArray>
#include <QImage>

namespace capture {

// Turns the overlay's picture into a snapshot's bytes and back, under the
// single property "pic".
class ExcelPropertyBag {
public:
    void WriteP(QByteArray& Data, const QImage& Pic);
    QImage ReadP(const QByteArray& Data);
};

} // namespace capture
