/*
 * Shows a one-line plain-text note in the bars' colours; say() sets and sizes the text, and a
 * single-shot timer hides the label after a few seconds unless the notice is to stay.
 */
#include "capture/OverlayNotice.h"

#include "capture/OverlayControls.h"

namespace capture {

namespace {
// Long enough to read a dozen characters twice.
constexpr int kShownMs = 4000;
} // namespace

OverlayNotice::OverlayNotice(QWidget* parent) : QLabel(parent) {
    setStyleSheet(QStringLiteral("QLabel { background: #deeeff; border: 1px solid #8080ff; "
                                 "padding: 4px 8px; color: #000000; }"));
    setTextFormat(Qt::PlainText);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void OverlayNotice::say(const QString& text, Lasting lasting) {
    setText(text);
    adjustSize();
    if (lasting == Lasting::AFewSeconds) {
        m_timer.start(kShownMs);
    } else {
        // A notice that stays must also stop any timer left running by the one it replaces, or
        // that timer would hide it early.
        m_timer.stop();
    }
}

} // namespace capture
