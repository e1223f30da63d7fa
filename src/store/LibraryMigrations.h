#pragma once

#include "store/Database.h"

// The library's schema, built by named migrations, each applied once.
QList<Database::Migration> libraryMigrations();
