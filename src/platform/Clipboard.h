#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The system clipboard as the program uses it: one picture at a time, or
// the text of a colour picked in the overlay's loupe.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's contents by the picture. Other programs can
    // paste it as image/png or image/bmp.
    virtual void setImage(const QImage& picture) = 0;
    // Replaces the clipboard's contents by plain text (text/plain).
    virtual void setText(const QString& text) = 0;
    // The clipboard's current picture, or a null image when it holds none.
    virtual QImage image() const = 0;
    virtual void clear() = 0;
    // Whether the clipboard still holds what this program put there last;
    // false once another program has copied something.
    virtual bool ownsContents() const = 0;
};

class QtClipboard final : public Clipboard {
public:
    void setImage(const QImage& picture) override;
    void setText(const QString& text) override;
    QImage image() const override;
    void clear() override;
    bool ownsContents() const override;
};

} // namespace platform
