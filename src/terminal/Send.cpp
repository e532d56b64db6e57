#include "terminal/Send.h"

namespace kova {

SendOutcome WriteByteWise(PortIO& link, std::string_view bytes, const std::function<bool()>& running)
{
    for (char b : bytes) {
        if (running && !running())
            return SendOutcome::Stopped; // closing: the rest passes unwritten
        if (!link.WritePort(&b, 1, kSendWriteTimeout))
            return SendOutcome::Failed;
    }
    return SendOutcome::Sent;
}

SendOutcome Send_Thread(PortIO& link, std::string_view SendBuffer, const std::function<bool()>& SendRunning)
{
    const SendOutcome outcome = WriteByteWise(link, SendBuffer, SendRunning);
    // Bytes the kernel took may never reach a printer that went away.
    if (outcome == SendOutcome::Sent && !SendBuffer.empty() && !link.FinishWrites(kSendWriteTimeout))
        return SendOutcome::Failed;
    return outcome;
}

} // namespace kova
