#pragma once

// How the clip kit's widgets present themselves to screen readers where a plain widget
// cannot say it: pictures that only repeat what their row already reads.
namespace ClipKitAccessibility {

// Installs the clip kit's accessibility factory once, beside the kit's; widgets that need
// it call this when made, before anything asks for their interface.
void install();

} // namespace ClipKitAccessibility
