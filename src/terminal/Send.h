#pragma once
// The send thread's work, run as a job of the link's worker: the send area's
// bytes one write each, so a printer that stops taking them stops the send
// at the byte it refused.
#include <cstdint>
#include <functional>
#include <string_view>

#include "link/PortIO.h"

namespace kova {

inline constexpr std::uint32_t kSendWriteTimeout = 1000;

enum class SendOutcome { Sent, Failed, Stopped };

// One WritePort per byte while running() holds (no check when empty);
// Failed at the first byte the link refused.
SendOutcome WriteByteWise(PortIO& link, std::string_view bytes, const std::function<bool()>& running = {});

// WriteByteWise, then the line must have taken it all from a printer that is
// still there. Nothing to send is sent.
SendOutcome Send_Thread(PortIO& link, std::string_view SendBuffer, const std::function<bool()>& SendRunning = {});

} // namespace kova
