#pragma once

#include "app/Failure.h"

#include <QString>

namespace velmora {

// What the editor tells of a failure: one Chinese message naming the file once and the cause, in the
// program's own words (the system's detail stays for velmora-cli).
QString FailureText(const Failure &failure);

} // namespace velmora
