#pragma once

// How the library grid's painted cards reach screen readers: the grid is a list whose items
// are its cards, each named as the card widget names itself.
namespace GridAccessibility {

// Installs the grid's accessibility factory once; the grid calls it when made.
void install();

} // namespace GridAccessibility
