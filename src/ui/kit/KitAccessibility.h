#pragma once

// How the kit's own widgets present themselves to screen readers where a plain widget
// cannot say it: headings.
namespace KitAccessibility {

// Installs the kit's accessibility factory once; widgets that need it call this when made,
// before anything asks for their interface.
void install();

} // namespace KitAccessibility
