#pragma once
// What an exchange with the printer needs of the receive pane: its polling
// stopped while the exchange reads the link itself, and restarted after.

namespace kova {

class ReceiveControl {
public:
    virtual ~ReceiveControl() = default;
    // When the pane is shown: stop its receiving and wait waitMs (the poll
    // that may be under way ends in that time). Nothing otherwise.
    virtual void pauseReceiving(int waitMs) = 0;
    // When the pane is shown: receiving again.
    virtual void resumeReceiving() = 0;
};

// For callers without a receive pane (kova).
class NoReceivePane final : public ReceiveControl {
public:
    void pauseReceiving(int) override {}
    void resumeReceiving() override {}
};

} // namespace kova
