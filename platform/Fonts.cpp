/*
 * Registers one Qt font substitution, from the Song face to an installed serif.
 */
#include "platform/Fonts.h"

#include <QFont>

namespace platform {

void installFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
}

} // namespace platform
