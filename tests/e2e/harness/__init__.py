"""What the end-to-end tests share: the private sessions (X11, sway, KWin,
GNOME) and their test bases, the other programs a desktop has, the
windows' titles, the toolbar's geometry and picture comparison."""
