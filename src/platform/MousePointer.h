#pragma once

namespace platform {

// The application-wide mouse pointer: while it is not Default it overrides
// the pointer of every window of the program.
enum PointerCode : int {
    Default = 0,
    Arrow = 1,
    Crosshair = 2,
    SizeAll = 5,
    SizeNESW = 6,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeWE = 9,
    Hourglass = 11,
};

class MousePointer {
public:
    virtual ~MousePointer() = default;
    virtual void set(int code) = 0;
    virtual int current() const = 0;
};

// Backed by Qt's override cursor, which wins over every widget's cursor.
class QtMousePointer final : public MousePointer {
public:
    ~QtMousePointer() override;
    void set(int code) override;
    int current() const override { return m_code; }

private:
    int m_code = Default;
};

} // namespace platform
