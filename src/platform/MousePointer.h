#pragma once

namespace platform {

// The shapes the program gives the mouse pointer. Default leaves every window
// its own pointer; any other shape overrides them all.
enum class PointerShape {
    Default,
    Arrow,
    Crosshair,
    Move,       // four arrows: the region moves with the pointer
    ResizeNeSw, // corner handles top-right and bottom-left
    ResizeNs,   // top and bottom edge handles
    ResizeNwSe, // corner handles top-left and bottom-right
    ResizeWe,   // left and right edge handles
    Busy,       // a save is writing its file
};

// The application-wide mouse pointer.
class MousePointer {
public:
    virtual ~MousePointer() = default;
    virtual void set(PointerShape shape) = 0;
    virtual PointerShape current() const = 0;
};

// Backed by Qt's override cursor, which wins over every widget's cursor.
class QtMousePointer final : public MousePointer {
public:
    ~QtMousePointer() override;
    void set(PointerShape shape) override;
    PointerShape current() const override { return m_shape; }

private:
    PointerShape m_shape = PointerShape::Default;
};

} // namespace platform
