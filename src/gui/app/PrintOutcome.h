#pragma once

namespace velmora {

#pragma once

// How a print ended.
enum class PrintOutcome { Printed, Cancelled, NoPrinter, Failed };

} // namespace velmora
