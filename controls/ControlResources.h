#pragma once

// Registers the resources embedded in the controls library (the button skins under
// ":/controls/skins/" and the main window's stored instances). A static library's resources
// are dropped by the linker unless registered by hand; safe to call any number of times.
void EnsureControlResources();
