#pragma once

#include <QString>

// The user's real home folder, worked out afresh for each operation.
namespace HomeLocator {

// $HOME when it is an absolute path to an existing folder (the AI tools resolve their own
// folders from it), else the home of the user database's entry for the real user id, else
// Qt's home path.
QString realHome();

} // namespace HomeLocator
