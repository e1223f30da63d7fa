#pragma once

class Connection;

// The settings of the connection to the library file.
namespace LibraryFile {

void configure(Connection &db);

} // namespace LibraryFile
