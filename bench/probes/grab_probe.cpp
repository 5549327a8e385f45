// Times a bare grab of the whole screen on the current X display, the
// baseline the overlay's latency is compared with. Prints one line per run:
// "grab <milliseconds>".
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    QScreen* screen = QGuiApplication::primaryScreen();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QPixmap picture = screen->grabWindow(0);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        std::printf("grab %.2f %dx%d\n", ms, picture.width(), picture.height());
    }
    return 0;
}
