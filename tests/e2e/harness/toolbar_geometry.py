"""Where the overlay puts its toolbar and property bar for a region, in the
overlay's logical pixels, worked out the way the program places them:
src/capture/ToolbarPlacement.cpp (the bar beside the region),
src/capture/Toolbar.cpp (the buttons on it) and src/capture/PropertyBar.cpp
(the bar under it with the palette). Every script that clicks a button asks
here, by the button's name, so that a change of layout is made in one place.

A region is (left, top, right, bottom) as a drag from (left, top) to
(right, bottom) chooses it. Points are in the overlay's own coordinates: add
the monitor's origin (and scale by its device pixel ratio) to get a point on
the desktop.
"""

# The bar is 241 1/3 px wide and 26 high. Its placement keeps the third of a
# pixel, and the widget's position is then rounded to the nearest pixel,
# halves to even, as Python's round() does too.
TOOLBAR_WIDTH = 241 + 1 / 3
TOOLBAR_HEIGHT = 26
TOOLBAR_GAP = 4  # between the region's bottom edge and the bar
BACKGROUND = (0xDE, 0xEE, 0xFF)  # both bars' fill

BUTTON_TOP = 5
BUTTON_SIZE = 16
# Left edge of each button on the bar, left to right; named by what the
# button does (its tooltip: 添加矩形, 添加椎圆, 添加文字, 添加箭头, 撤销, 重做,
# 保存, 退出截屏, 复制退出).
BUTTON_LEFT = {
    "rectangle": 7,
    "ellipse": 32,
    "text": 57,
    "arrow": 81,
    "undo": 113,
    "redo": 138,
    "save": 163,
    "exit": 193,
    "copy_exit": 218,
}

PROPERTY_BAR_GAP = 3  # between the toolbar and the property bar
PROPERTY_BAR_HEIGHT = 37 + 1 / 3
# The palette's panel: 4 px from the bar's left and top edges when the font
# panel is hidden (every tool but text), 78 2/3 px from the left beside it.
PALETTE_LEFT = {False: 4, True: round(78 + 2 / 3)}
PALETTE_TOP = 4
# Swatches 0-7 on the top row, 8-15 below, 16 px apart from 32 px into the
# panel; each 13 px square.
SWATCH_LEFT, SWATCH_PITCH, SWATCH_ROW_TOP, SWATCH_SIZE = 32, 16, (0, 15), 13
SWATCHES_PER_ROW = 8


def toolbar_origin(region, screen_height):
    """Top-left corner of the toolbar: right edge flush with the region's,
    4 px below it, or 4 px inside its bottom edge when the screen (the
    overlay's monitor, `screen_height` logical pixels high) has no room
    below; never left of the screen."""
    left, top, right, bottom = region
    below = bottom + TOOLBAR_GAP
    if screen_height >= below + TOOLBAR_HEIGHT:
        bar_top = below
    else:
        bar_top = bottom - TOOLBAR_HEIGHT - TOOLBAR_GAP
    bar_left = max(right - TOOLBAR_WIDTH, 0)
    return (round(bar_left), round(bar_top))


def button_center(region, name, screen_height):
    """Centre of the toolbar button `name` (a key of BUTTON_LEFT)."""
    if name not in BUTTON_LEFT:
        raise KeyError(f"no toolbar button {name!r}; there are {sorted(BUTTON_LEFT)}")
    bar_left, bar_top = toolbar_origin(region, screen_height)
    half = BUTTON_SIZE // 2
    return (bar_left + BUTTON_LEFT[name] + half, bar_top + BUTTON_TOP + half)


def property_bar_origin(region, screen_height):
    """Top-left corner of the property bar a tool shows: 3 px under the
    toolbar, or 3 px above it when the screen has no room below."""
    bar_left, bar_top = toolbar_origin(region, screen_height)
    below = bar_top + TOOLBAR_HEIGHT + PROPERTY_BAR_GAP
    if screen_height >= below + PROPERTY_BAR_HEIGHT:
        return (bar_left, below)
    return (bar_left, bar_top - round(PROPERTY_BAR_HEIGHT) - PROPERTY_BAR_GAP)


def swatch_center(region, index, screen_height, text_tool=False):
    """Centre of palette swatch `index` (0-15: black, grey, dark red, dark
    yellow, dark green, navy, purple, teal, then white, silver, red, yellow,
    green, blue, magenta, cyan) on the property bar, which the text tool
    shows beside its font panel."""
    if not 0 <= index < 2 * SWATCHES_PER_ROW:
        raise IndexError(f"no swatch {index}")
    bar_left, bar_top = property_bar_origin(region, screen_height)
    row, column = divmod(index, SWATCHES_PER_ROW)
    half = SWATCH_SIZE // 2
    return (
        bar_left + PALETTE_LEFT[text_tool] + SWATCH_LEFT + SWATCH_PITCH * column + half,
        bar_top + PALETTE_TOP + SWATCH_ROW_TOP[row] + half,
    )
