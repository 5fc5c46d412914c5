#pragma once

namespace velmora {

// Registers the resources built into the core library (the icon, the face aliases): a static library
// does not register them on its own. Calling it again does no harm.
void RegisterCoreResources();

} // namespace velmora
