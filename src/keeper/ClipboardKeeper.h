#pragma once

#include "platform/SessionPlatform.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

class QMimeData;

namespace keeper {

// A copied capture outlives the program. X11 and Wayland clipboards hold no
// data themselves: a paste asks the program that copied, so the copy is lost
// when that program ends, unless a clipboard manager takes it (Qt hands it
// one through SAVE_TARGETS; copyq, clipit, parcellite and Klipper never ask
// for it) or the compositor keeps it (GNOME's mutter). Elsewhere a small
// process with no window carries on serving the picture: xclip on X11,
// wl-copy through the data-control protocol on Wayland (sway, KWin). Both
// read the picture from their standard input, take the clipboard, and end
// when another program copies something or when the display server goes,
// so the keeper never outlives the session. They hold the PNG and nothing
// else, and start in a few milliseconds. A program of our own would have to
// speak both protocols, INCR transfers included, to do the same.

enum class KeeperStart {
    Serving,      // the keeper owns the clipboard
    NotInstalled, // no such program on PATH
    Failed,       // it could not start, or ended without taking the clipboard
};

// Starts `command` (a program looked up on PATH and its arguments; no shell)
// in a session of its own, with nothing of ours open but its standard
// input, hands it `bytes` there and waits until its first process ends:
// xclip and wl-copy end it once they serve from a process of their own.
KeeperStart startKeeper(const QStringList& command, const QByteArray& bytes);

// What a keeper is to serve of our last copy: the picture's PNG, or the
// text of a colour the loupe copied, which a user pastes after the program
// has ended just as they paste a picture.
struct Handover {
    QStringList command;
    QByteArray bytes;
};
// Nothing when the contents are neither, or no keeper serves their kind.
std::optional<Handover> handoverOf(const QMimeData& contents,
                                   const platform::ClipboardKeeping& keeping);

// As the program quits: when the clipboard still holds our copy and the
// session keeps nothing by itself, hands the copy to the session's keeper.
// Returns whether a keeper now serves it.
bool keepLastCopy(const platform::ClipboardKeeping& keeping);

} // namespace keeper
