#pragma once

#include <QString>

class Connection;

// The picture files that deleted clips let go of. A picture file goes once no clip that is not
// deleted names it: clips share one by content hash, and a deleted clip's picture must not
// stay readable. The connection notes the picture of each image clip that is deleted, purged
// or erased, whoever removes it (an edit here, another device through sync), and the notes
// are acted on after the write.
namespace ReleasedPictures {

// Has the connection note the pictures of the image clips that leave the library.
void watch(Connection &db);
// Notes the picture a clip of this identifier names when that clip is deleted.
void noteIfDeleted(Connection &db, const QString &clipId, const QString &imageUrl);
// Removes the files of the noted pictures that no clip that is not deleted names, and forgets
// the notes. Only files directly inside the images folder are ever removed. In the write that
// follows the one that deleted, so that a copy naming the picture again is stored either
// before it, and keeps the file, or after it, and writes the file anew.
void remove(Connection &db, const QString &imagesDirectory);

} // namespace ReleasedPictures
