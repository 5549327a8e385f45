#pragma once

#include "platform/ScreenCursor.h"

#include <QPoint>

namespace fakes {

// A pointer that stays where the test puts it, over the widget the test says.
class ScreenCursor final : public platform::ScreenCursor {
public:
    QPoint position() const override { return m_position; }
    QWidget* widgetAt(const QPoint&) const override { return m_widget; }
    void moveTo(QPoint position) { m_position = position; }
    void setWidgetUnderCursor(QWidget* widget) { m_widget = widget; }

private:
    QPoint m_position;
    QWidget* m_widget = nullptr;
};

} // namespace fakes
