"""The titles of the program's windows, as a window list shows them: the
tests find each window by its title, from outside."""

import re

# The main window.
MAIN_TITLE = "Zelcap"
# The capture overlay: its form keeps the name it was designed under.
OVERLAY_TITLE = "Form1"
# A pinned window: untitled, so the compositor shows the program's name.
PINNED_TITLE = "zelcap"
# The save dialog.
SAVE_DIALOG_TITLE = "保存为"
# The program's message boxes (the version check's, the capture's notices).
NOTICE_TITLE = "系统提示"


def title_pattern(title):
    """The regular expression that matches `title` alone, as xdotool's
    --name and sway's [title=...] criteria take it."""
    return f"^{re.escape(title)}$"
