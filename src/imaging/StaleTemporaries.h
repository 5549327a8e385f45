#pragma once

#include <QByteArray>

namespace imaging {

// A save writes a temporary file beside its target and renames it over the
// target when complete (AtomicFileWriter). A crash in between (seen on a
// FUSE folder) leaves that temporary behind, up to the size of a whole
// picture. The temporaries carry a name no other program uses, a fixed
// hidden prefix of ours and a random part: ".zelcap-saving-" and 16 letters
// or digits. Only such names are ever removed, so a user's own
// "holiday.jpg.backup" or an rsync partial file is never touched, whatever
// it holds.
inline constexpr char kTemporaryPrefix[] = ".zelcap-saving-";
inline constexpr int kTemporaryRandomLength = 16;

// A fresh name of that form.
QByteArray newTemporaryName();
// Whether `name` (a file name, no folder) has exactly that form.
bool isTemporaryName(const char* name);

// Removes the temporaries left in the folder open as `folderFd`: files of
// ours of this user, of the form above, that no running save holds its lock
// on. Reads the folder's names only, as `ls -f` does, and looks no closer at
// a file unless its name is one of ours. In a folder of 100,000 files on
// ext4 that is one listing, about 40 ms of processor time, where listing,
// stat-ing and sorting every name as text took 1.1 to 1.5 s
// (bench/folder_save_bench.cpp). Returns how many went.
int removeStaleTemporaries(int folderFd);

// Taken on an open temporary for as long as it is written, so that the next
// save tells a live temporary (another save of ours) from one left by a
// crash. The lock goes with the descriptor.
bool lockAsLiveTemporary(int fd);

} // namespace imaging
