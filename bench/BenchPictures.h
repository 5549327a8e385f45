#pragma once

#include <QImage>
#include <QString>

// A reference desktop picture by file name. ZELCAP_BENCH_PICTURES names
// their folder, as for the Python benchmarks; without it, the shared folder
// beside the source tree this benchmark was built from.
inline QImage benchPicture(const QString& name) {
    QString folder = qEnvironmentVariable("ZELCAP_BENCH_PICTURES");
    if (folder.isEmpty()) {
        folder = QStringLiteral(ZELCAP_BENCH_PICTURES);
    }
    return QImage(folder + QLatin1Char('/') + name);
}
