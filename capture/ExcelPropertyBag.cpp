/*
 * Turns a picture into bytes and back through a fresh platform property bag, storing and reading
 * the picture under the single property "pic".
 */
#include "capture/ExcelPropertyBag.h"

#include "platform/PropertyBag.h"

namespace capture {

void ExcelPropertyBag::WriteP(QByteArray& Data, const QImage& Pic) {
    platform::PropertyBag bag;
    bag.writeProperty(QStringLiteral("pic"), Pic);
    Data = bag.contents();
}

QImage ExcelPropertyBag::ReadP(const QByteArray& Data) {
    platform::PropertyBag bag;
    bag.setContents(Data);
    return bag.readProperty(QStringLiteral("pic")).value<QImage>();
}

} // namespace capture
