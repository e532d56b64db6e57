#pragma once
// A parallel printer on a ManualClock, and a service control manager with
// one driver service: the test decides when the printer is busy, out of
// paper or in error, and in what state the service is found.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "link/DriverService.h"
#include "link/Parallel.h"
#include "platform/Clock.h"

namespace kova::test {

enum class PrinterState { Ready, Busy, PaperOut, Error };

// Status register values the printer shows, nAck and Select high.
inline constexpr std::uint8_t kStatusReady = 0xD8;    // not busy, no error, paper
inline constexpr std::uint8_t kStatusBusy = 0x58;     // BUSY line high: its bit reads 0
inline constexpr std::uint8_t kStatusPaperOut = 0xF8; // PaperEnd high
inline constexpr std::uint8_t kStatusError = 0xD0;    // nError low

struct RegisterWrite {
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const RegisterWrite&) const = default;
};

class FakeParallelPort final : public PortRegisters {
public:
    explicit FakeParallelPort(ManualClock& clock) : clock_(clock) {}

    // Once `strobes` bytes were taken, the printer shows state for ms
    // milliseconds of the clock (forever when ms < 0), then is ready again.
    void after(std::size_t strobes, PrinterState state, std::int64_t ms = -1);
    std::uint8_t status(); // the status register now

    std::uint8_t DlPortReadPortUchar(std::uint16_t port) override;
    void DlPortWritePortUchar(std::uint16_t port, std::uint8_t value) override;
    bool claim(std::uint16_t base, OsError& err) override;
    void release() override;

    // Registers of the port at base; a raw status replaces the script.
    std::uint16_t base = kLpt1Base;
    std::uint8_t data = 0;
    std::uint8_t control = 0;
    int rawStatus = -1;
    // Claiming
    int claimError = 0; // errno a claim fails with
    bool claimed = false;
    std::vector<std::uint16_t> claims;
    int releases = 0;
    // What happened
    std::vector<std::uint16_t> reads;
    std::vector<RegisterWrite> writes;
    std::string received; // bytes the printer took on a strobe

private:
    struct Phase {
        PrinterState state;
        std::int64_t ms;
    };
    PrinterState stateNow();

    ManualClock& clock_;
    std::map<std::size_t, Phase> script_;
    std::int64_t phaseStart_ = 0;
};

// The errors the manager reports, numbered as the OS does.
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorServiceNotActive = 1062;
inline constexpr std::uint32_t kErrorServiceDoesNotExist = 1060;
inline constexpr std::uint32_t kErrorServiceExists = 1073;
inline constexpr std::uint32_t kErrorServiceAlreadyRunning = 1056;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kServiceStartPending = 2;

class FakeServiceManager final : public ServiceManager {
public:
    // The one service "DLPortIO": absent, or installed in a state.
    bool installed = false;
    std::uint32_t state = kServiceStopped;
    ServiceDefinition definition;
    // A user who may not create services: the full manager access and
    // creating a service are denied.
    bool mayCreate = true;
    // Failures on demand: the error the call fails with, 0 for none.
    std::uint32_t connectError = 0;
    std::uint32_t queryError = 0;
    std::uint32_t startError = 0;
    std::uint32_t stopError = 0;
    std::uint32_t deleteError = 0;

    std::vector<std::string> calls; // "OpenSCManager 0x17", "CreateService", …
    std::vector<ServiceDefinition> created;
    int starts = 0;
    int stops = 0;
    int deletes = 0;

    // Handles given out and not closed yet.
    std::size_t openHandles() const { return open_.size(); }

    ScHandle OpenSCManager(std::uint32_t access) override;
    ScHandle OpenService(ScHandle scm, const std::string& name, std::uint32_t access) override;
    ScHandle CreateService(ScHandle scm, const ServiceDefinition& d) override;
    bool StartService(ScHandle service) override;
    bool ControlService(ScHandle service, std::uint32_t control) override;
    bool QueryServiceStatus(ScHandle service, std::uint32_t& currentState) override;
    bool DeleteService(ScHandle service) override;
    bool CloseServiceHandle(ScHandle handle) override;
    std::uint32_t GetLastError() override { return lastError_; }

private:
    ScHandle give(std::uint32_t access, bool isManager);
    // The service handle's access includes need; else sets the error.
    bool allowed(ScHandle service, std::uint32_t need);
    bool failWith(std::uint32_t error);
    ScHandle noHandle(std::uint32_t error);

    struct Open {
        std::uint32_t access;
        bool isManager;
    };
    std::map<ScHandle, Open> open_;
    ScHandle next_ = 0x100;
    std::uint32_t lastError_ = 0;
};

class FakeOsInfo final : public OsInfo {
public:
    std::uint32_t platformId = kPlatformWin32Nt;
    std::string directory = "C:\\Kova";
    std::uint32_t PlatformId() override { return platformId; }
    std::string CurrentDirectory() override { return directory; }
};

} // namespace kova::test
