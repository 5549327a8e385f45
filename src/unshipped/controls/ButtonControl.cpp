/*
 * Implements the button's properties, persistence and drawing. Setters change either the surface
 * or the shared ButtonControlState, then redraw or recut the strip, then emit PropertyChanged.
 * CutFrames slices BackPicture into one cell per state and stores the cells in the state.
 * cMouseAction records the current action, and PaintFrame draws the cell for that recorded action,
 * not for the state passed to DrawButton, which only shifts the caption.
 */
#include "unshipped/controls/ButtonControl.h"

#include "unshipped/controls/FrameStrip.h"

#include <QVariant>
#include <algorithm>

namespace unshipped::controls {

namespace {
constexpr int kTimerIntervalMs = 50;
// The focus frame lies this many pixels inside the border.
constexpr int kFocusInset = 3;
const QString kBackPicture = QStringLiteral("BackPicture");
const QString kEnabled = QStringLiteral("Enabled");
const QString kStyle = QStringLiteral("Style");
const QString kBackStyle = QStringLiteral("cBackStyle");
const QString kCaption = QStringLiteral("Caption");
const QString kAutoSize = QStringLiteral("AutoSize");
const QString kFont = QStringLiteral("cFont");
const QString kDrawMode = QStringLiteral("cDrawMode");
const QString kForeColor = QStringLiteral("cForeColor");
} // namespace

ButtonControl::ButtonControl(platform::ScreenCursor& cursor, QWidget* parent)
    : QWidget(parent), m_cursor(cursor), m_surface(*this) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_timer1.setInterval(kTimerIntervalMs);
    // The timer runs from construction, so hover polling starts before any mouse move.
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    m_timer1.start();
    // BackPicture is still empty at this point, so FramesReady stays false until a picture
    // arrives.
    UserControl_Initialize();
}

ButtonControl::~ButtonControl() {
    // The timer is stopped first so that no tick reaches the control while its state is torn down.
    m_timer1.stop();
    UserControl_Terminate();
}

void ButtonControl::setCDrawMode(qint16 mode) {
    m_surface.setDrawMode(mode);
    DrawButton(CurrentState());
    markChanged(kDrawMode);
}

void ButtonControl::setCFont(const QFont& font) {
    m_surface.setFont(font);
    DrawButton(CurrentState());
    markChanged(kFont);
}

void ButtonControl::setCForeColor(Rgb color) {
    m_surface.setForeColor(color);
    DrawButton(CurrentState());
    markChanged(kForeColor);
}

void ButtonControl::setAutoSize(bool autoSize) {
    m_state.AutoSize = autoSize;
    // Turning AutoSize off keeps the current size and cells; only turning it on recuts the strip
    // and resizes.
    if (autoSize) {
        CutFrames();
    }
    markChanged(kAutoSize);
}

void ButtonControl::setValue(bool value) {
    if (m_state.Style == kToggleStyle) {
        m_state.Value = value;
        refresh();
    } else {
        m_state.Value = false;
    }
}

void ButtonControl::setStyle(qint32 style) {
    m_state.Style = style;
    // The number of cells cut depends on Style, so the strip is recut.
    CutFrames();
    markChanged(kStyle);
}

void ButtonControl::setBackPicture(const unshipped::Picture& picture) {
    m_state.BackPicture = picture;
    CutFrames();
    markChanged(kBackPicture);
}

void ButtonControl::setEnabled(bool enabled) {
    m_surface.setEnabled(enabled);
    refresh();
    markChanged(kEnabled);
}

void ButtonControl::setCBackStyle(qint16 style) {
    m_surface.setBackStyle(style);
    // When the back colour reads 0, the mask picture is also dropped before the redraw.
    if (m_surface.backColor() == 0) {
        m_surface.setMaskPicture({});
    }
    DrawButton(CurrentState());
    markChanged(kBackStyle);
}

void ButtonControl::setCaption(const QString& caption) {
    m_state.Caption = caption;
    DrawButton(CurrentState());
    markChanged(kCaption);
}

void ButtonControl::cMouseAction(qint32 cAction, bool vComplePaint) {
    // The recorded action is what PaintFrame later draws, so the setters that call DrawButton
    // repeat this face.
    if (cAction != m_state.CurrentAction || vComplePaint) {
        m_state.CurrentAction = cAction;
        DrawButton(cAction);
    }
}

void ButtonControl::readProperties(const common::PropertyBag& bag) {
    // Only the settings are taken here; the strip is cut when the control is
    // first shown.
    m_state.BackPicture = unshipped::Picture::fromVariant(
        bag.readProperty(kBackPicture, unshipped::Picture().toVariant()));
    m_surface.setEnabled(bag.readProperty(kEnabled, true).toBool());
    m_surface.setBackStyle(
        static_cast<qint16>(bag.readProperty(kBackStyle, UserControlSurface::kOpaque).toInt()));
    m_state.Caption = bag.readProperty(kCaption, QString()).toString();
    m_state.Style = bag.readProperty(kStyle, kPushStyle).toInt();
    m_state.AutoSize = bag.readProperty(kAutoSize, true).toBool();
    m_surface.setForeColor(bag.readProperty(kForeColor, m_surface.foreColor()).toUInt());
    m_surface.setFont(bag.readProperty(kFont, m_surface.font()).value<QFont>());
    m_surface.setDrawMode(
        static_cast<qint16>(bag.readProperty(kDrawMode, m_surface.drawMode()).toInt()));
}

void ButtonControl::writeProperties(common::PropertyBag& bag) const {
    // An empty picture's value is the default, which matches what readProperties falls back to.
    bag.writeProperty(kBackPicture, m_state.BackPicture.toVariant(),
                      unshipped::Picture().toVariant());
    bag.writeProperty(kEnabled, m_surface.enabled(), true);
    bag.writeProperty(kStyle, m_state.Style, 0);
    bag.writeProperty(kBackStyle, static_cast<int>(m_surface.backStyle()),
                      static_cast<int>(UserControlSurface::kOpaque));
    bag.writeProperty(kCaption, m_state.Caption, QString());
    bag.writeProperty(kAutoSize, m_state.AutoSize, true);
    bag.writeProperty(kFont, m_surface.font());
    bag.writeProperty(kDrawMode, static_cast<int>(m_surface.drawMode()));
    bag.writeProperty(kForeColor, m_surface.foreColor());
}

bool ButtonControl::IsMouseOver() const {
    return m_cursor.widgetAt(m_cursor.position()) == this;
}

qint32 ButtonControl::CurrentState() const {
    if (!m_surface.enabled()) {
        return kStateDisabled;
    }
    if (m_state.Pressed) {
        // While the button is held down but the pointer is off the control, the normal face shows
        // until the pointer comes back.
        return IsMouseOver() ? kStatePressed : kStateNormal;
    }
    return IsMouseOver() ? kStateHover : kStateNormal;
}

void ButtonControl::DrawButton(qint32 state) {
    m_surface.cls();
    PaintFrame();
    if (m_state.Caption.isEmpty()) {
        return;
    }
    // The caption is centred in the surface's units: a width of 1500 and a caption width of 600
    // give x = 450, rounded half to even.
    auto x =
        common::roundHalfEven(m_surface.width() / 2.0 - m_surface.textWidth(m_state.Caption) / 2.0);
    auto y = common::roundHalfEven(m_surface.height() / 2.0 -
                                   m_surface.textHeight(m_state.Caption) / 2.0);
    if (state == kStatePressed) {
        // One pixel right and down, so the caption sinks with the face.
        x += kTwipsPerPixel;
        y += kTwipsPerPixel;
    }
    m_surface.setCurrentX(static_cast<float>(x));
    m_surface.setCurrentY(static_cast<float>(y));
    m_surface.print(m_state.Caption);
}

void ButtonControl::PaintFrame() {
    const unshipped::Picture picture = FramePicture(m_state.CurrentAction);
    if (picture.isNull()) {
        return;
    }
    const QRectF whole(0, 0, m_surface.width(), m_surface.height());
    if (m_surface.backStyle() != UserControlSurface::kTransparent) {
        m_surface.paintPicture(picture, whole);
        return;
    }
    // With a transparent back and AutoSize, the cell is shown at its own size, so the cell itself
    // serves as the mask.
    if (m_state.AutoSize) {
        m_surface.setMaskPicture(picture);
        m_surface.paintPicture(picture, whole);
        return;
    }
    // The stretched face itself becomes the outline: paint it, then take
    // what was drawn as the mask picture.
    m_surface.setBackStyle(UserControlSurface::kOpaque);
    m_surface.paintPicture(picture, whole);
    // Image() reads the backing image, so this must come after the paint: it captures the
    // stretched face as the outline before transparency is restored.
    m_surface.setMaskPicture(Image());
    m_surface.setBackStyle(UserControlSurface::kTransparent);
}

unshipped::Picture ButtonControl::FramePicture(qint32 state) const {
    if (!m_state.FramesReady) {
        return {};
    }
    // Value True on a toggle adds four: state 2 with Style 1 gives index 6, the third cell of the
    // second set. A push style adds nothing.
    const qint64 index = qint64(state) + qint64(m_state.Value ? 1 : 0) * qint64(m_state.Style) * 4;
    // A state code outside 0 to 3 can point past the cells cut: such a face
    // is simply not there.
    if (index < 0 || index >= qint64(m_state.Frames.size())) {
        return {};
    }
    return m_state.Frames[static_cast<size_t>(index)];
}

void ButtonControl::DrawFocus() {
    // Width and height come in twips, and dividing by kTwipsPerPixel gives pixels. A control 100
    // pixels wide gets right = 97 and a frame starting at x 3 that is 94 pixels wide.
    const int right = common::roundHalfEven(m_surface.width() / kTwipsPerPixel) - kFocusInset;
    const int bottom = common::roundHalfEven(m_surface.height() / kTwipsPerPixel) - kFocusInset;
    m_surface.drawFocusRect(
        QRect(kFocusInset, kFocusInset, right - kFocusInset, bottom - kFocusInset));
}

void ButtonControl::CutFrames() {
    m_state.Frames.clear();
    const unshipped::Picture& strip = m_state.BackPicture;
    if (strip.isNull()) {
        // With no picture, FramePicture returns nothing and only the caption is drawn.
        m_state.FramesReady = false;
    } else {
        const int h = FrameHeight(strip);
        const int w = FrameWidth(strip, m_state.Style);
        // A push style needs cells 0 to 3 and a toggle needs 0 to 7, never going beyond
        // kLastFaceCell; cell i starts at x = w * i in the strip.
        const qint64 last = std::min(qint64(m_state.Style) * 4 + 3, kLastFaceCell);
        for (qint64 i = 0; i <= last; ++i) {
            m_state.Frames.push_back(
                CapturePicture(strip.image(), static_cast<int>(w * i), 0, w, h));
        }
        if (m_state.AutoSize && w > 0 && h > 0) {
            // resize raises resizeEvent, which runs UserControl_Resize and redraws.
            resize(w, h);
        }
        m_state.FramesReady = true;
    }
    // The redraw is forced even when the recorded action is unchanged, because the cells behind it
    // are new.
    cMouseAction(CurrentState(), true);
}

} // namespace unshipped::controls
