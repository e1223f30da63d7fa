#pragma once

#include <QString>

class CopyBudget;

// A folder tree of plain files and folders, walked with lstat and never through a link: the
// engine's one way to check, copy and delete trees that came from an archive or from another
// installer. A walk holds one folder open at a time, whatever the tree's depth.
class PlainTree
{
public:
    // Throws unsafeContent with the "/"-joined path, relative to the folder, of the first
    // link or special file (device, socket, pipe), or of a file's second name when two
    // entries of the tree are hard links to one file; unsafeContent with the folder's name
    // when it is not a real folder. A folder that cannot be opened or listed once the walk
    // has begun ends the check there, without an error of its own.
    static void check(const QString &folder);

    // Copies the tree to `target`, which must not exist yet. Only regular files are copied,
    // each by one name, their holes kept; folders get 0755, files 0644, or 0755 when any
    // execute bit was set (no set-id or sticky bits). Meeting anything else throws
    // unsafeContent as check() does; passing the budget's bytes, a file's bytes or the
    // limits' depth throws their refusal.
    static void copy(const QString &folder, const QString &target, CopyBudget &budget);

    // Deletes whatever is at the path: a link or a file is unlinked, a folder is made
    // writable for its owner and emptied first, at any depth. Nothing there is no failure.
    // The path's parents are followed; nothing below it is.
    static void remove(const QString &path);
};
