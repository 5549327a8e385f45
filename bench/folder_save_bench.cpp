// What the folder around a save costs it: the same small file written
// through the atomic writer into an empty folder and into one of 100,000
// files. Every save first looks for temporaries a crash left there; it reads
// the folder's names and nothing more of them, so the difference between
// the two is one listing of the names (`ls -f`), the least any look round
// the folder can cost.
#include "imaging/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void BM_SaveIntoFolderOf(benchmark::State& state) {
    QTemporaryDir folder;
    const QByteArray base = QFile::encodeName(folder.path()) + "/shot-";
    for (int i = 0; i < state.range(0); ++i) {
        const int fd = ::open((base + QByteArray::number(i) + ".png").constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ::close(fd);
    }
    const QByteArray picture(64 * 1024, 'p');
    const QString target = folder.filePath(QStringLiteral("saved.png"));
    for (auto _ : state) {
        imaging::AtomicFileWriter writer(target);
        if (!writer.open().ok()) {
            state.SkipWithError("cannot open");
            return;
        }
        writer.device().write(picture);
        if (!writer.commit().ok()) {
            state.SkipWithError("cannot commit");
            return;
        }
    }
}
BENCHMARK(BM_SaveIntoFolderOf)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
