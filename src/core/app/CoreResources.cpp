#include "app/CoreResources.h"

#include <QtCore/qglobal.h>

// The macro declares the resource's initializer where it stands, which must be outside any namespace.
static void InitCoreResources()
{
    Q_INIT_RESOURCE(velmora);
}

namespace velmora {

void RegisterCoreResources()
{
    InitCoreResources();
}

} // namespace velmora
