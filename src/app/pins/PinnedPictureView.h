#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QTimer>
#include <functional>

namespace app::pins {

// A picture box with the standard sunken border: the picture is drawn from
// the top-left corner of the inside at the zoom set (unscaled at 100 %), cut
// off where the box is smaller, on the system window colour where it is
// larger.
//
// The picture is held as a PNG and decoded only to paint: the window's
// backing store already holds what is on the screen, and a second copy of
// the pixels made each pin cost twice its picture (1.95 x for a
// 1920 x 1188 region, where its PNG is under a tenth of the pixels).
// A decoded copy is kept only while paints follow each other closely (a
// wheel turning through zoom steps, a drag over the pin), since decoding a
// 3840 x 2160 PNG takes about 50 ms and every step repaints the whole box.
class PinnedPictureView : public QFrame {
    Q_OBJECT
public:
    explicit PinnedPictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // The picture as it was set, decoded afresh.
    QImage picture() const;
    bool hasPicture() const { return !m_png.isEmpty(); }
    // Resizes the box to its picture at the zoom plus the border.
    void fitToPicture();
    // Percent of the picture's own size. Above 100 % each pixel is a sharp
    // block (nearest neighbour), so the pixels stay readable; below, the
    // picture is smoothed so thin lines do not vanish.
    void setZoom(int percent);
    int zoom() const { return m_zoomPercent; }
    // The box that shows the whole picture at this zoom, border included.
    QSize fittingSize() const;

    std::function<void(QMouseEvent*)> onMouseDown;
    std::function<void(QMouseEvent*)> onMouseMove;
    std::function<void()> onDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The picture to paint: the decoded copy while it is kept, else a fresh
    // decode that is then kept for kDecodedCopyLifetimeMs.
    const QImage& shownPicture();

    QByteArray m_png;
    QImage m_decoded;
    QTimer m_dropDecoded;
    QSize m_pixelSize;
    qreal m_ratio = 1.0;
    int m_zoomPercent = 100;
};

} // namespace app::pins
