#pragma once

#include "app/Failure.h"

#include <QString>

namespace velmora {

struct UnreadableMaterial;

// What the editor tells of a failure: one Chinese message naming the file once and the cause, in the
// program's own words (the system's detail stays for velmora-cli).
QString FailureText(const Failure &failure);
// What the editor tells of a person's material the deck could not use, or not whole: one sentence
// naming the person and the file.
QString UnreadableMaterialText(const UnreadableMaterial &material);

} // namespace velmora
