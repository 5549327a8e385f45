#pragma once

#include <QLabel>
#include <QTimer>

namespace capture {

// A short line on the overlay in the bars' look, saying what an action did
// ("已复制 12 个字符"), beside the bars. It goes by itself after a few
// seconds; a notice that waits on work ("正在识别文字…") stays until the next.
class OverlayNotice : public QLabel {
public:
    explicit OverlayNotice(QWidget* parent);

    enum class Lasting { UntilReplaced, AFewSeconds };
    void say(const QString& text, Lasting lasting);

private:
    QTimer m_timer;
};

} // namespace capture
