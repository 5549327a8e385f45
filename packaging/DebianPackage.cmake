# `make package` (or `cpack` in the build folder) builds build/zelcap_<version>_<arch>.deb
# from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelcap)
set(CPACK_PACKAGE_VENDOR "Zelcap developers")
set(CPACK_PACKAGE_CONTACT "Zelcap developers <zelcap@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "region screenshot tool with annotations and pinned pictures")
set(CPACK_PACKAGE_DESCRIPTION
  "Zelcap waits in the system tray. Once capture is armed, the Home key freezes
the screen; draw out a region, annotate it with rectangles, ellipses, arrows
and text, undo and redo, then save it as PNG, JPEG, BMP, GIF or TIFF, copy it
to the clipboard or pin it to the desktop as a window that stays on top.

The interface is in simplified Chinese. Zelcap runs on X11 desktops and in
Wayland sessions, where it uses the desktop portals.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/zelcap/zelcap")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Libraries the program links come from dpkg-shlibdeps. Qt loads plugins at
# run time, which dpkg-shlibdeps cannot see: the TIFF writer, and the Wayland
# platform the program picks by itself in a Wayland session. The GIF writer's
# libraries are opened at the first GIF save, so they are named here too.
# The interface is Chinese: without a CJK face, Qt's own dialogs (Save As)
# show empty boxes for every character the program's built-in face lacks,
# so a CJK font is a dependency; any of Debian's will do, the Song-style
# Noto Serif CJK first.
# A copy outlives the program through xclip (X11) or wl-copy (Wayland), which
# serve the picture once the program has quit (keeper/ClipboardKeeper.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libimagequant0, libcgif0, qt6-image-formats-plugins, qt6-wayland, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei | fonts-arphic-uming, xclip, wl-clipboard")
# The interface lives in the tray; Qt's own dialogs speak Chinese with Qt's
# translations; in a Wayland session the screen and the key come through the
# desktop portal. The program runs without any of them, so they are
# recommended: trayer is a small tray for desktops that have none (GNOME users
# want gnome-shell-extension-appindicator instead).
# Text recognition reads with the models of simplified Chinese and English;
# without one the notice names the package to install (dpkg-shlibdeps finds
# the recogniser's library itself, from zelcap-ocr).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "tesseract-ocr-chi-sim, tesseract-ocr-eng, qt6-translations-l10n, trayer | stalonetray | gnome-shell-extension-appindicator, xdg-desktop-portal")

# No maintainer scripts: Debian's triggers already refresh everything this
# package touches. hicolor-icon-theme runs gtk-update-icon-cache for
# /usr/share/icons/hicolor, desktop-file-utils runs update-desktop-database
# for /usr/share/applications, man-db updates its index, and AppStream reads
# /usr/share/metainfo directly.

include(CPack)
