#pragma once

#include <QString>

namespace capture {

// A tool is known by the tooltip text of its toolbar button: picking a tool
// stores that text in ToolName and the drawing code compares against it.
// "椎圆" is the caption the program has always shown, so it stays as it is.
inline const QString kToolArrow = QStringLiteral("添加箭头");
inline const QString kToolText = QStringLiteral("添加文字");
inline const QString kToolEllipse = QStringLiteral("添加椎圆");
inline const QString kToolRectangle = QStringLiteral("添加矩形");

} // namespace capture
