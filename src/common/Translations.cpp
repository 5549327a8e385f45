/*
 * Sets Chinese (China) as the default locale and installs Qt's own zh_CN base translation when
 * that file loads.
 */
#include "common/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace common {

void installChineseTranslations(QCoreApplication& application) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        // A translator that loaded nothing is freed; one that loaded stays owned by the
        // application.
        delete translator;
    }
}

} // namespace common
