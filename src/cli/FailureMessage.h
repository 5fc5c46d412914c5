#pragma once

#include "app/Failure.h"

#include <QString>

namespace velmora {

// Whether the tool speaks Chinese (under a Chinese locale) rather than English, its messages' source.
bool SpeaksChinese();

// What velmora-cli says of a failure, in the user's language: what could not be done with which file,
// and why in parentheses. In English the system's or library's own detail follows the cause; in
// Chinese it is left out, so that the message stays in one language.
QString FailureMessage(const Failure &failure);

} // namespace velmora
