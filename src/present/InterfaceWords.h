#pragma once

class QCoreApplication;
class QTranslator;

// The interface's texts are written with their original Mac wording as translation keys.
// This catalog, built into the program, gives the words a Linux user expects in their
// place ("Show in File Manager" for "Show in Finder"); a text it has no entry for shows
// its key. Install it once at start-up, before any other catalog, so that a language's
// own catalog installed later takes precedence.
//
// Gives the translator, owned by the application, or nothing (logged) when the catalog
// cannot be loaded.
QTranslator *installInterfaceWords(QCoreApplication &application);
