#pragma once

#include <QString>

namespace imaging {

// A save writes "<name>.XXXXXX" beside its target and renames it over the
// target when complete (AtomicFileWriter). A crash in between (seen on a
// FUSE folder) leaves that temporary behind, up to the size of a whole
// picture. Removes those left in `folder`: files of this user named
// "<picture name>.<6 letters or digits>", where the picture name ends in an
// extension the program writes, that hold nothing or the start of a picture,
// and that no running save holds its lock on. Returns how many went.
int removeStaleTemporaries(const QString& folder);

// Taken on an open temporary for as long as it is written, so that the next
// save tells a live temporary (another save of ours) from one left by a
// crash. The lock goes with the descriptor.
bool lockAsLiveTemporary(int fd);

} // namespace imaging
